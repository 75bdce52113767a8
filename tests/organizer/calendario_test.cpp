// The organizer's calendar: the month grid, the events of a day and the next 14 days' deliveries.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "organizer/calendario.h"

namespace cx::organizer {
namespace {

// The expectations show weeks starting on Monday, with dia 0 for blank cells before day 1 and
// after the last day, padded to whole weeks. For example, a 30-day month starting on a Sunday
// needs 6 blanks, and 6 + 30 = 36 cells pad to 42.
TEST(CeldasMes, BlanksBeforeTheFirstDaysAndBlanksToAWholeWeek)
{
    struct Caso {
        Mes mes;
        std::size_t blancos, dias, total;
    } casos[] = {
        {{2025, 6}, 6, 30, 42},  // the 1st on a Sunday: six blanks
        {{2024, 2}, 3, 29, 35},  // leap February
        {{2025, 2}, 5, 28, 35},
        {{2100, 2}, 0, 28, 28},  // not leap; a Monday 1st and no blank at all
        {{2025, 12}, 0, 31, 35},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(tituloMes(c.mes));
        const std::vector<Celda> celdas = celdasMes(c.mes);
        ASSERT_EQ(celdas.size(), c.total);
        for (std::size_t i = 0; i < c.blancos; ++i)
            EXPECT_EQ(celdas[i].dia, 0);
        EXPECT_EQ(celdas[c.blancos].dia, 1);
        // fecha is an ISO date, so the text from index 8 on is the two-digit day.
        EXPECT_EQ(celdas[c.blancos].fecha.substr(8), "01");
        EXPECT_EQ(celdas[c.blancos + c.dias - 1].dia, int(c.dias));
        for (std::size_t i = c.blancos + c.dias; i < c.total; ++i)
            EXPECT_EQ(celdas[i].dia, 0);
    }
    // In the leap month, 3 blanks plus 28 days put the 29th at index 31.
    EXPECT_EQ(celdasMes({2024, 2})[3 + 28].fecha, "2024-02-29");
}

TEST(Mes, StepsAcrossTheYearAndStartsOnTheLocalMonth)
{
    // Stepping past month 12 or before month 1 moves the year, and tituloMes gives the Spanish
    // month name and the year.
    EXPECT_EQ(mesSiguiente({2025, 12}), (Mes{2026, 1}));
    EXPECT_EQ(mesAnterior({2026, 1}), (Mes{2025, 12}));
    EXPECT_EQ(mesSiguiente({2026, 3}), (Mes{2026, 4}));
    EXPECT_EQ(tituloMes({2025, 12}), "Diciembre 2025");
    EXPECT_EQ(tituloMes({2026, 9}), "Septiembre 2026");

    test::FakeClock clock;
    // mesDeHoy uses the clock's local offset, so an instant already in the next month in UTC still
    // gives the local month.
    EXPECT_EQ(mesDeHoy(clock), (Mes{2025, 12}));
    clock.now = 1'767'232'800'000;  // 2026-01-01T02:00Z: still 31 December in Chile
    EXPECT_EQ(mesDeHoy(clock), (Mes{2025, 12}));
}

TEST(EventosPorFecha, DeliveryAndReviewOfOneDayAreTwoEventsInListOrder)
{
    const Lista lista = {
        {{"id", "a"}, {"fechaEntrega", "2025-12-20"}, {"fechaRevision", "2025-12-20"}},
        {{"id", "b"}, {"fechaRevision", "2025-12-20"}},
        {{"id", "c"}, {"fechaEntrega", "2025-12-21"}},
        {{"id", "d"}},
    };
    // Only dated entries make events, so "d" adds nothing and two dates remain. indice is the
    // project's position in the list. A project due and reviewed on the same day gives Entrega
    // before Revision.
    const auto eventos = eventosPorFecha(lista);
    ASSERT_EQ(eventos.size(), 2u);
    const auto& dia = eventos.at("2025-12-20");
    ASSERT_EQ(dia.size(), 3u);
    EXPECT_TRUE(dia[0].tipo == TipoEvento::Entrega && dia[0].indice == 0);
    EXPECT_TRUE(dia[1].tipo == TipoEvento::Revision && dia[1].indice == 0);
    EXPECT_TRUE(dia[2].tipo == TipoEvento::Revision && dia[2].indice == 1);
    EXPECT_EQ(eventos.at("2025-12-21").size(), 1u);
}

TEST(ProximasEntregas, FourteenDaysAheadNotDeliveredNearestFirst)
{
    test::FakeClock clock;
    struct Caso {
        const char* id;
        const char* estado;
        int dias;
        bool listada;
    } casos[] = {
        {"catorce", "En diseño", 14, true},
        {"quince", "En diseño", 15, false},
        {"aprobado", "Aprobado", 5, true},
        {"entregado", "Entregado", 3, false},
        {"ayer", "En diseño", -1, false},
        {"hoy", "Por iniciar", 0, true},
        {"cinco", "Con observaciones", 5, true},
    };
    Lista lista;
    for (const Caso& c : casos)
        lista.push_back({{"id", c.id}, {"estado", c.estado}, {"fechaEntrega", fechaHoyMas(clock, c.dias)}});
    lista.push_back({{"id", "sin"}, {"estado", "En diseño"}});
    std::vector<std::string> ids;
    // Kept: projects due from today (0 days) to 14 days ahead that are not "Entregado". Past dates
    // and projects without fechaEntrega are left out. Results are sorted by days, and ties such as
    // the two 5-day cases keep list order. textoDias prints 0 as "hoy" and otherwise the number
    // followed by "d".
    for (const Proxima& p : proximasEntregas(lista, clock))
        ids.push_back(idDe(lista[p.indice]) + ":" + textoDias(p.dias));
    EXPECT_EQ(ids, (std::vector<std::string>{"hoy:hoy", "aprobado:5d", "cinco:5d", "catorce:14d"}));
}

}  // namespace
}  // namespace cx::organizer
