/*
 * Tallies a list of projects in one pass into totals, counts by outcome and counts per state, then
 * turns the per-state counts into rounded percentages and ring arcs.
 */
#include "metricas.h"

#include "curva_s.h"

namespace cx::organizer {

Estadisticas estadisticas(const Lista& lista, const Clock& clock)
{
    Estadisticas e;
    e.total = int(lista.size());
    for (const Proyecto& p : lista) {
        const std::string estado = texto(p, "estado");
        e.entregados += estado == ENTREGADO;
        e.proximos += proximo(p, clock);
        e.vencidos += vencido(p, clock);
        // A state not found in the states' order adds to the total but to no bucket, so the arcs
        // may then cover less than a full turn.
        if (const int i = posicionEstado(estado); i >= 0)
            ++e.porEstado[std::size_t(i)];
    }
    return e;
}

int porcentajeEstado(const Estadisticas& e, std::size_t estado)
{
    return e.total > 0 ? redondear(100.0 * e.porEstado[estado] / e.total) : 0;
}

std::vector<Arco> arcosAnillo(const Estadisticas& e)
{
    std::vector<Arco> arcos;
    if (e.total <= 0)
        return arcos;
    double inicio = 0;
    for (std::size_t i = 0; i < e.porEstado.size(); ++i) {
        if (e.porEstado[i] == 0)
            continue;
        const double largo = double(e.porEstado[i]) / e.total;
        // Example: total 4 with counts 1, 0, 3 gives arcs (0, 0, 0.25) and (2, 0.25, 0.75); the
        // empty state gets none.
        arcos.push_back({i, inicio, largo});
        inicio += largo;
    }
    return arcos;
}

const char* palabraProyectos(int total)
{
    return total == 1 ? "proyecto" : "proyectos";
}

}  // namespace cx::organizer
