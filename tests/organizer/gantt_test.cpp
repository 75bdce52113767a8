// The organizer's Gantt chart: rows, axis, bars, month marks, today and the review cuts.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "organizer/gantt.h"

namespace cx::organizer {
namespace {

// Positions and widths are percentages of the axis width, so the tolerance is in percent.
constexpr double TOL = 1e-9;  // percent

// The fake clock gives a fixed now; f turns a day offset into a date string, and hoy gives today's
// day number.
struct GanttTest : ::testing::Test {
    test::FakeClock clock;  // 2025-12-15, 07:35 local
    std::string f(int dias) const { return fechaHoyMas(clock, dias); }
    double hoy() const { return double(diaDeHoy(clock)); }
};

TEST_F(GanttTest, AProjectWithOnlyADeliveryDrawsAMinimalBarAtThatDate)
{
    // The bar starts and ends on the delivery day, day 10; four days on each side make an
    // eight-day axis from day 6 to day 14, so the bar's left edge sits at 4/8 = 50% and its width
    // is the minimum.
    const Gantt g = armarGantt({{{"id", "a"}, {"estado", "En diseño"}, {"fechaEntrega", f(10)}}}, clock);
    ASSERT_EQ(g.filas.size(), 1u);
    EXPECT_NEAR(g.eje.inicio, hoy() + 6, TOL);  // widened by 4 days on each side
    EXPECT_NEAR(g.eje.fin, hoy() + 14, TOL);
    EXPECT_NEAR(g.filas[0].programado.izquierda, 50, TOL);
    EXPECT_NEAR(g.filas[0].programado.ancho, ANCHO_MIN_PROGRAMADO, TOL);
    // The missing start shows as "—".
    EXPECT_EQ(g.filas[0].tooltipProgramado, "Programado: — → 25 dic");
    // Today is day 0, before the axis start at day 6, so there is no today line.
    EXPECT_FALSE(g.posHoy);  // today is before the axis
}

TEST_F(GanttTest, AnUnfinishedActualBarStopsAtNowOrThirtyDaysAfterTheProgrammedEnd)
{
    // The actual end is the earlier of now and the programmed end plus 30 days: -60 + 30 = -30
    // comes before now, while -10 + 30 and 20 + 30 come after it, so those bars end at now,
    // written here as a fraction of today.
    struct Caso {
        int finProgramado;  // days from today
        double finReal;     // expected end, days from today's midnight
    } casos[] = {
        {-60, -30},                                    // 60 days late: the bar ends 30 days after the programmed end
        {-10, 7.0 / 24 + 35.0 / 1440 + 25.0 / 86400},  // within 30 days: it runs to now (07:35:25)
        {20, 7.0 / 24 + 35.0 / 1440 + 25.0 / 86400},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.finProgramado);
        const Lista lista = {{{"id", "a"}, {"estado", "En diseño"}, {"fechaInicio", f(-90)},
            {"fechaEntrega", f(c.finProgramado)}, {"fechaInicioReal", f(-80)}}};
        const Gantt g = armarGantt(lista, clock);
        ASSERT_EQ(g.filas.size(), 1u);
        const FilaGantt& fila = g.filas[0];
        // The left edge is the actual start 80 days back, placed with eje.posicion; the end gets a
        // looser tolerance because it comes from a fraction of a day.
        EXPECT_NEAR(fila.real.izquierda, g.eje.posicion(hoy() - 80), TOL);
        EXPECT_NEAR(fila.real.izquierda + fila.real.ancho, g.eje.posicion(hoy() + c.finReal), 1e-6);
        // An unfinished actual bar is labelled "→ hoy".
        EXPECT_EQ(fila.tooltipReal, "Real: " + fechaCorta(f(-80)) + " → hoy");
    }
}

TEST_F(GanttTest, ActualBarsAndTheAxisWithEndsReviewsAndShortSpans)
{
    // a's programmed start is the earliest date and b's actual end the latest; with four days
    // added on each side, the axis spans 54 days.
    const Lista lista = {
        {{"id", "a"}, {"estado", "Aprobado"}, {"fechaInicio", "2025-12-01"}, {"fechaEntrega", "2025-12-21"},
            {"fechaRevision", "2026-01-06"}, {"fechaInicioReal", "2025-12-03"}, {"fechaTerminoReal", "2025-12-02"}},
        {{"id", "b"}, {"estado", "En revisión interna"}, {"fechaInicio", "2025-12-09"},
            {"fechaTerminoReal", "2026-01-16"}},
    };
    const Gantt g = armarGantt(lista, clock);
    ASSERT_EQ(g.filas.size(), 2u);
    // From 1 December to 16 January (the actual end), 4 days more on each side: 54 days.
    EXPECT_EQ(fechaDeDia(std::int64_t(g.eje.inicio)), "2025-11-27");
    EXPECT_EQ(fechaDeDia(std::int64_t(g.eje.fin)), "2026-01-20");
    const FilaGantt& a = g.filas[0];
    // a's actual end falls a day before its actual start, so its span is zero and it gets the
    // minimum width, while the tooltip keeps both dates as entered.
    EXPECT_NEAR(a.real.ancho, ANCHO_MIN_REAL, TOL);  // ends before it starts: a zero span
    EXPECT_EQ(a.tooltipReal, "Real: 03 dic → 02 dic");
    EXPECT_EQ(a.tooltipRevision, "Revisión: 06 ene");
    // The review date lies 40 days after the axis start, which is 40/54 of the width.
    EXPECT_NEAR(*a.posRevision, 40.0 / 54 * 100, TOL);
    // progreso follows the state: 83 for a and 33 for b.
    EXPECT_EQ(a.progreso, 83);
    const FilaGantt& b = g.filas[1];
    // b has only a start, which is also used as its end, so its programmed bar has the minimum
    // width; without fechaInicioReal it has no realInicio.
    EXPECT_NEAR(b.programado.ancho, ANCHO_MIN_PROGRAMADO, TOL);  // start alone: start = end
    EXPECT_EQ(b.progreso, 33);
    EXPECT_FALSE(b.realInicio);
    ASSERT_TRUE(g.posHoy);
    // The today line uses the current instant, time of day included, not today's midnight.
    EXPECT_NEAR(*g.posHoy, g.eje.posicion(ahoraEnDias(clock)), TOL);
}

// A row needs a start or a delivery date; a review date alone does not count, and such a record is
// counted in sinFechas instead.
TEST_F(GanttTest, RecordsWithoutDatesHaveNoRowAndAreCounted)
{
    const Lista lista = {
        {{"id", "a"}, {"fechaEntrega", f(3)}},
        {{"id", "b"}, {"nombre", "Sin fechas"}, {"fechaRevision", f(5)}},
        {{"id", "c"}, {"fechaInicio", f(-3)}},
    };
    const Gantt g = armarGantt(lista, clock);
    ASSERT_EQ(g.filas.size(), 2u);
    // indice keeps the record's place in the input list, so each row can be traced back to its
    // record even after one has been skipped.
    EXPECT_EQ(g.filas[0].indice, 0u);
    EXPECT_EQ(g.filas[1].indice, 2u);
    EXPECT_EQ(g.sinFechas, 1);
    EXPECT_EQ(textoSinFechas(g.sinFechas), "1 sin fechas");
    EXPECT_TRUE(armarGantt({{{"id", "x"}}}, clock).filas.empty());
}

TEST(CortesRevision, EvenlySpacedFromTheAxisStartWhileNotPastItsEnd)
{
    // A 40-day axis; cuts fall every intervalo days from its start as long as the cut day does not
    // pass the end, each at day/40 of the width.
    const Eje eje{double(*diaDeFecha("2025-12-01")), double(*diaDeFecha("2026-01-10"))};  // 40 days
    struct Caso {
        int intervalo;
        std::vector<double> posiciones;
    } casos[] = {
        {0, {}},
        {7, {0, 17.5, 35, 52.5, 70, 87.5}},  // days 0, 7, 14, 21, 28 and 35
        {14, {0, 35, 70}},
        {30, {0, 75}},
    };
    // An interval of 0 gives no cuts; 7 gives days 0 to 35, spaced 7/40 = 17.5% apart; 14 gives
    // days 0, 14 and 28; 30 gives days 0 and 30, the second at 75%.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.intervalo);
        const std::vector<Marca> cortes = cortesRevision(eje, c.intervalo);
        ASSERT_EQ(cortes.size(), c.posiciones.size());
        for (std::size_t i = 0; i < cortes.size(); ++i)
            EXPECT_NEAR(cortes[i].posicion, c.posiciones[i], TOL);
    }
    // Each label is the short date of its cut's day; on a 35-day axis the last cut lands exactly
    // on the end and is kept, giving six cuts.
    const std::vector<Marca> semanal = cortesRevision(eje, 7);
    EXPECT_EQ(semanal[0].etiqueta, "01 dic");
    EXPECT_EQ(semanal[5].etiqueta, "05 ene");
    // An axis of exactly 35 days ends on a cut.
    EXPECT_EQ(cortesRevision({eje.inicio, eje.inicio + 35}, 7).size(), 6u);
}

// There is one mark for each first of a month from the axis start to its end, the start included,
// labelled with the short month and a two-digit year; an axis with no first of a month in it gets
// no marks.
TEST(MarcasMes, EveryFirstOfAMonthOnTheAxis)
{
    struct Caso {
        const char *desde, *hasta;
        std::vector<std::string> etiquetas;
    } casos[] = {
        {"2025-11-27", "2026-02-03", {"dic 25", "ene 26", "feb 26"}},
        {"2025-12-01", "2025-12-20", {"dic 25"}},  // a first on the axis start counts
        {"2025-12-02", "2025-12-31", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desde);
        const Eje eje{double(*diaDeFecha(c.desde)), double(*diaDeFecha(c.hasta))};
        std::vector<std::string> etiquetas;
        for (const Marca& m : marcasMes(eje))
            etiquetas.push_back(m.etiqueta);
        EXPECT_EQ(etiquetas, c.etiquetas);
    }
    const Eje eje{double(*diaDeFecha("2025-11-27")), double(*diaDeFecha("2026-01-06"))};  // 40 days
    // The first month mark lies 4 days into the 40-day axis, at 10%.
    EXPECT_NEAR(marcasMes(eje)[0].posicion, 4.0 / 40 * 100, TOL);
}

}  // namespace
}  // namespace cx::organizer
