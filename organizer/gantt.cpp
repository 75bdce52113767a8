/*
 * Builds the on-screen Gantt chart's data from the project list in two passes. The first pass
 * makes a row for each record that has a start or a delivery date and finds the span of the axis.
 * The second pass needs that finished axis to turn each row's days into percent positions, bar
 * widths and tooltips. Month marks and review cuts are placed afterwards on any given axis.
 * Records with neither date are only counted, for the legend's warning.
 */
#include "gantt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cx::organizer {

namespace {

// Dividing a millisecond count already shifted to local time by this gives the fractional day
// numbers the axis uses.
constexpr double MS_POR_DIA = 86'400'000.0;

// Day number of a date member, or nullopt when diaDeFecha cannot read the member's text.
std::optional<double> dia(const Proyecto& p, const char* campo)
{
    const auto d = diaDeFecha(texto(p, campo));
    return d ? std::optional<double>(double(*d)) : std::nullopt;
}

// The width comes from the two axis positions but is never below `minimo`, so a zero-length span
// such as start equal to end still draws.
Tramo tramo(const Eje& eje, double desde, double hasta, double minimo)
{
    const double izq = eje.posicion(desde);
    return {izq, std::max(minimo, eje.posicion(hasta) - izq)};
}

}  // namespace

// Adds the local UTC offset before dividing, so that whole days change at local midnight. For
// example, an offset of -180 minutes takes 10,800,000 ms off.
double ahoraEnDias(const Clock& clock)
{
    const std::int64_t now = clock.nowMs();
    return double(now + clock.utcOffsetMinutes(now) * 60'000LL) / MS_POR_DIA;
}

Gantt armarGantt(const Lista& lista, const Clock& clock)
{
    Gantt g;
    std::optional<double> menor, mayor;
    // Scheduled start and end (desdeInicio true) can widen both ends of the axis. Review and
    // actual end only push the right end.
    auto abarcar = [&](std::optional<double> t, bool desdeInicio) {
        if (!t)
            return;
        if (desdeInicio)
            menor = menor ? std::min(*menor, *t) : *t;
        mayor = mayor ? std::max(*mayor, *t) : *t;
    };
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Proyecto& p = lista[i];
        const auto inicio = dia(p, "fechaInicio"), entrega = dia(p, "fechaEntrega");
        if (!inicio && !entrega) {
            ++g.sinFechas;
            continue;
        }
        FilaGantt f;
        f.indice = i;
        // A record with only one of the two dates gets a zero-length programmed span at that date,
        // which `tramo` widens to the minimum width.
        f.inicio = inicio ? *inicio : *entrega;
        f.fin = entrega ? *entrega : *inicio;
        f.revision = dia(p, "fechaRevision");
        f.realInicio = dia(p, "fechaInicioReal");
        f.realFin = dia(p, "fechaTerminoReal");
        abarcar(f.inicio, true);
        abarcar(f.fin, true);
        abarcar(f.revision, false);
        abarcar(f.realFin, false);
        g.filas.push_back(std::move(f));
    }
    if (g.filas.empty())
        return g;
    // The axis runs 4 days past the extremes. With rows from day 20000 to 20010, the axis is
    // 19996..20014, and day 20000 sits at 4/18 of it, about 22.2%.
    g.eje = {*menor - MARGEN_EJE_DIAS, *mayor + MARGEN_EJE_DIAS};

    const double ahora = ahoraEnDias(clock);
    for (FilaGantt& f : g.filas) {
        const Proyecto& p = lista[f.indice];
        f.programado = tramo(g.eje, f.inicio, f.fin, ANCHO_MIN_PROGRAMADO);
        f.progreso = int(std::lround(progreso(p) * 100));
        f.tooltipProgramado =
            "Programado: " + fechaCorta(texto(p, "fechaInicio")) + " → " + fechaCorta(texto(p, "fechaEntrega"));
        if (f.realInicio) {
            // An unfinished actual bar runs to now, capped at the programmed end plus 30 days: end
            // 100 and now 140 give 130. The max on the next line keeps a start later than that cap
            // from producing a negative span.
            const double hasta = f.realFin ? *f.realFin : std::min(ahora, f.fin + TOPE_REAL_DIAS);
            f.real = tramo(g.eje, *f.realInicio, std::max(hasta, *f.realInicio), ANCHO_MIN_REAL);
            const std::string fin = texto(p, "fechaTerminoReal");
            f.tooltipReal = "Real: " + fechaCorta(texto(p, "fechaInicioReal")) + " → "
                + (fin.empty() ? std::string("hoy") : fechaCorta(fin));
        }
        if (f.revision) {
            f.posRevision = g.eje.posicion(*f.revision);
            f.tooltipRevision = "Revisión: " + fechaCorta(texto(p, "fechaRevision"));
        }
    }
    // Today's mark is kept only between 0% and 100%, so an axis that lies wholly in the past or
    // the future shows none.
    const double hoy = g.eje.posicion(ahora);
    if (hoy >= 0 && hoy <= 100)
        g.posHoy = hoy;
    return g;
}

std::vector<Marca> marcasMes(const Eje& eje)
{
    std::vector<Marca> marcas;
    // Starts at the first of the month containing the axis start. That first day may fall before
    // the axis; the `t >= eje.inicio` test skips it, and the loop stops at the first month start
    // past the axis end.
    const std::string inicio = fechaDeDia(std::int64_t(std::floor(eje.inicio)));
    int anio = std::stoi(inicio.substr(0, 4)), mes = std::stoi(inicio.substr(5, 2));
    for (;;) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-01", anio, mes);
        const double t = double(diaDeFecha(buf).value_or(0));
        if (t > eje.fin)
            break;
        if (t >= eje.inicio)
            marcas.push_back({eje.posicion(t),
                std::string(MESES_ABREV[std::size_t(mes - 1)]) + " " + std::string(buf).substr(2, 2)});
        if (++mes > 12) {
            mes = 1;
            ++anio;
        }
    }
    return marcas;
}

std::vector<Marca> cortesRevision(const Eje& eje, int intervaloDias)
{
    std::vector<Marca> cortes;
    // Zero, the "Ninguno" interval, or a negative interval gives no cuts.
    if (intervaloDias <= 0)
        return cortes;
    for (double t = eje.inicio; t <= eje.fin; t += intervaloDias)
        cortes.push_back({eje.posicion(t), fechaCorta(fechaDeDia(std::int64_t(std::floor(t))))});
    return cortes;
}

std::string textoSinFechas(int n)
{
    return std::to_string(n) + " sin fechas";
}

}  // namespace cx::organizer
