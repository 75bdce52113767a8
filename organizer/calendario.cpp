/*
 * Computes the month calendar from day numbers. Months are stepped by arithmetic on Mes, the grid
 * is laid out from the weekday of the 1st, events are grouped by exact date text, and upcoming
 * deliveries are filtered and ordered by the days left. Dates cross between day numbers and
 * "aaaa-mm-dd" text through diaDeFecha and fechaDeDia.
 */
#include "calendario.h"

#include <algorithm>
#include <cstdio>

namespace cx::organizer {

namespace {

std::string fechaDe(int anio, int mes, int dia)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", anio, mes, dia);
    return buf;
}

}  // namespace

Mes mesDeHoy(const Clock& clock)
{
    // Today's month is read back from the date text: characters 0–3 are the year, 5–6 the month.
    const std::string hoy = fechaDeDia(diaDeHoy(clock));
    return {std::stoi(hoy.substr(0, 4)), std::stoi(hoy.substr(5, 2))};
}

Mes mesSiguiente(Mes m)
{
    return m.mes == 12 ? Mes{m.anio + 1, 1} : Mes{m.anio, m.mes + 1};
}

Mes mesAnterior(Mes m)
{
    return m.mes == 1 ? Mes{m.anio - 1, 12} : Mes{m.anio, m.mes - 1};
}

std::string tituloMes(Mes m)
{
    // m.mes must be 1–12 to index MESES.
    return std::string(MESES[std::size_t(m.mes - 1)]) + " " + std::to_string(m.anio);
}

int diaSemana(std::int64_t dia)
{
    // 1970-01-01 was a Thursday (3 counted from Monday).
    return int(((dia + 3) % 7 + 7) % 7);
}

std::vector<Celda> celdasMes(Mes m)
{
    const std::int64_t primero = diaDeFecha(fechaDe(m.anio, m.mes, 1)).value_or(0);
    const Mes s = mesSiguiente(m);
    // If the next month's 1st cannot be read, siguiente equals primero and the grid holds no days.
    const std::int64_t siguiente = diaDeFecha(fechaDe(s.anio, s.mes, 1)).value_or(primero);
    // Example: a month whose 1st is a Wednesday (2) gets two blank cells before day 1.
    std::vector<Celda> celdas(std::size_t(diaSemana(primero)));
    for (std::int64_t d = primero; d < siguiente; ++d)
        celdas.push_back({int(d - primero + 1), fechaDeDia(d)});
    // Pads the last week: 2 blanks plus 31 days make 33 cells, which become 35.
    while (celdas.size() % 7)
        celdas.emplace_back();
    return celdas;
}

std::map<std::string, std::vector<Evento>> eventosPorFecha(const Lista& lista)
{
    std::map<std::string, std::vector<Evento>> eventos;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        if (const std::string f = texto(lista[i], "fechaEntrega"); !f.empty())
            eventos[f].push_back({TipoEvento::Entrega, i});
        if (const std::string f = texto(lista[i], "fechaRevision"); !f.empty())
            eventos[f].push_back({TipoEvento::Revision, i});
    }
    return eventos;
}

std::vector<Proxima> proximasEntregas(const Lista& lista, const Clock& clock)
{
    std::vector<Proxima> proximas;
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const auto d = diasHasta(texto(lista[i], "fechaEntrega"), clock);
        // A delivery counts only if its date is readable and 0–14 days away. Past dates and
        // delivered records are left out.
        if (d && *d >= 0 && *d <= HORIZONTE_PROXIMAS && texto(lista[i], "estado") != ENTREGADO)
            proximas.push_back({i, *d});
    }
    std::stable_sort(
        proximas.begin(), proximas.end(), [](const Proxima& a, const Proxima& b) { return a.dias < b.dias; });
    return proximas;
}

std::string textoDias(int dias)
{
    return dias == 0 ? "hoy" : std::to_string(dias) + "d";
}

}  // namespace cx::organizer
