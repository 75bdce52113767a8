// The portfolio's S-curve and figures: planned and actual fractions, today's standing, the
// month marks under the chart, the counts by state and the ring's arcs.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "organizer/curva_s.h"
#include "organizer/metricas.h"

namespace cx::organizer {
namespace {

// One day in milliseconds; TOL is the tolerance for fraction and percent comparisons.
constexpr std::int64_t DIA = 86'400'000;
constexpr double TOL = 1e-9;

// Local midnight (Chile, UTC−3 in the fake clock) of the date n days from today.
std::int64_t medianoche(const test::FakeClock& clock, int dias)
{
    // The dereference expects a valid date, which fechaHoyMas gives.
    return *msDeFecha(fechaHoyMas(clock, dias), clock);
}

TEST(MsDeFecha, LocalMidnightOfTheDate)
{
    test::FakeClock clock;
    // The result is the UTC milliseconds of local midnight: with the fake clock's UTC−3 offset
    // that is 03:00Z, and with offset 0 it is 00:00Z. A 30th of February and empty text give
    // nothing.
    EXPECT_EQ(msDeFecha("2025-12-15", clock), msDesdeIso("2025-12-15T03:00:00Z"));
    clock.offsetMinutes = 0;
    EXPECT_EQ(msDeFecha("2025-12-15", clock), msDesdeIso("2025-12-15T00:00:00Z"));
    EXPECT_FALSE(msDeFecha("2025-02-30", clock));
    EXPECT_FALSE(msDeFecha("", clock));
}

TEST(CurvaS, AFreshProjectDueInTenDaysIsOnPlanAtZero)
{
    test::FakeClock clock;
    std::mt19937_64 rnd(1);
    const Proyecto p = nuevoProyecto(clock.now - 60'000, rnd, {{"fechaEntrega", fechaHoyMas(clock, 10)}});
    const auto c = curvaS({p}, clock);
    ASSERT_TRUE(c);
    // 37 points means 36 equal segments from inicio to fin, both included. Only the first point is
    // not after now, so only it has a real value.
    ASSERT_EQ(c->puntos.size(), 37u);
    EXPECT_EQ(c->inicio, clock.now - 60'000);  // created a minute ago, no start date
    EXPECT_EQ(c->fin, medianoche(clock, 10));
    EXPECT_EQ(c->puntos.front().t, c->inicio);
    EXPECT_EQ(c->puntos.back().t, c->fin);
    EXPECT_TRUE(c->puntos[0].real);
    EXPECT_FALSE(c->puntos[1].real);  // after now
    EXPECT_NEAR(c->puntos.back().plan, 100, TOL);
    const AvanceHoy a = avanceHoy(*c);
    EXPECT_NEAR(a.programado, 0, TOL);
    EXPECT_NEAR(a.real, 0, TOL);
    EXPECT_EQ(a.desviacion, 0);
    EXPECT_STREQ(etiquetaDesviacion(a.desviacion), "Según lo planificado");
}

// Each case gives no curve: with no projects, with no date that can be read, or when start and end
// are the same instant.
TEST(CurvaS, NoCurveWithoutDatesOrWithoutLength)
{
    test::FakeClock clock;
    const std::string hoy = fechaHoyMas(clock, 0);
    const std::string creado = isoDesdeMs(clock.now);
    struct Caso {
        const char* que;
        Lista lista;
    } casos[] = {
        {"sin proyectos", {}},
        {"sin fechas", {{{"id", "a"}, {"createdAt", creado}}}},
        {"fecha que no es fecha", {{{"id", "a"}, {"fechaEntrega", "pronto"}, {"createdAt", creado}}}},
        // only a start: planned start and end are the same instant
        {"solo inicio", {{{"id", "a"}, {"fechaInicio", hoy}, {"createdAt", creado}}}},
    };
    for (const Caso& c : casos)
        EXPECT_FALSE(curvaS(c.lista, clock)) << c.que;
}

TEST(FraccionPlan, LinearBetweenStartAndDeliveryAndAStepWhenTheDeliveryIsNotAfter)
{
    test::FakeClock clock;
    const std::int64_t s = medianoche(clock, 0);
    // With start s and delivery s + 10 days, s + 5 days gives 5/10 = 0.5, held at 0 before the
    // start and at 1 after the delivery. sinInicio plans from createdAt s to s + 4 days, so one
    // day in gives 1/4 = 0.25.
    const Proyecto normal = {{"fechaInicio", fechaHoyMas(clock, 0)}, {"fechaEntrega", fechaHoyMas(clock, 10)}};
    // delivery before start: 0 before the start, 1 from it on
    const Proyecto alReves = {{"fechaInicio", fechaHoyMas(clock, 0)}, {"fechaEntrega", fechaHoyMas(clock, -5)}};
    // no start: from the creation time
    const Proyecto sinInicio = {{"createdAt", isoDesdeMs(s)}, {"fechaEntrega", fechaHoyMas(clock, 4)}};
    struct Caso {
        const Proyecto* p;
        std::int64_t t;
        double f;
    } casos[] = {
        {&normal, s - 1, 0},
        {&normal, s, 0},
        {&normal, s + 5 * DIA, 0.5},
        {&normal, s + 10 * DIA, 1},
        {&normal, s + 30 * DIA, 1},
        {&alReves, s - 6 * DIA, 0},
        {&alReves, s - 1, 0},
        {&alReves, s, 1},
        {&alReves, s + 1, 1},
        {&sinInicio, s + DIA, 0.25},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(fraccionPlan(*c.p, c.t, clock), c.f, TOL) << (c.t - s) / double(DIA);
}

TEST(FraccionReal, StepsOfTheStateHistoryFromTheOldestAndUnknownStatesIgnored)
{
    const std::int64_t t0 = *msDesdeIso("2025-11-01T12:00:00Z");
    auto en = [&](int dias) { return t0 + dias * DIA; };
    // newest first, as records keep it
    const Proyecto p = {{"estado", "Aprobado"}, {"createdAt", isoDesdeMs(en(0))}, {"updatedAt", isoDesdeMs(en(20))},
        {"historial",
            Json::array({
                entradaHistorial(en(20), "Estado → Aprobado"),
                entradaHistorial(en(15), "Estado → Archivado"),          // not one of the seven
                entradaHistorial(en(12), "Estado → con observaciones"),  // not exactly a state either
                entradaHistorial(en(10), "Estado→Ingresado a revisión"),
                entradaHistorial(en(5), "Estado  →  En diseño"),
                entradaHistorial(en(3), "Cambió el nombre"),
                entradaHistorial(en(0), "Proyecto creado"),
            })}};
    struct Caso {
        std::int64_t t;
        double f;
    } casos[] = {
        {en(0) - 1, 0},  // before the creation: no step
        {en(0), 0},
        {en(5), 1 / 6.0},
        {en(9), 1 / 6.0},
        {en(10), 3 / 6.0},
        {en(16), 3 / 6.0},
        {en(20), 5 / 6.0},
        {en(99), 5 / 6.0},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(fraccionReal(p, c.t), c.f, TOL) << (c.t - t0) / double(DIA);

    // Equal times keep their order: the current state at `updatedAt` comes last and wins.
    Proyecto mismoInstante = p;
    mismoInstante["estado"] = "Entregado";
    mismoInstante["updatedAt"] = isoDesdeMs(en(20));
    // "Entregado" has index 6, so 6/6 = 1.
    EXPECT_NEAR(fraccionReal(mismoInstante, en(20)), 1, TOL);
}

TEST(AvanceHoy, LastPlanNotAfterNowLastRealAndTheDeviationCard)
{
    CurvaS c;
    c.ahora = 250;
    // Points are {t, plan, real}. The plan comes from the last point with t ≤ 250, which is t =
    // 200 with 40.4. The real value comes from the last point that has one, 52.6. The deviation is
    // redondear(52.6 − 40.4 = 12.2) = 12.
    c.puntos = {{0, 0, 0.0}, {100, 20, 30.0}, {200, 40.4, 52.6}, {300, 60, std::nullopt}};
    const AvanceHoy a = avanceHoy(c);
    EXPECT_NEAR(a.programado, 40.4, TOL);
    EXPECT_NEAR(a.real, 52.6, TOL);
    EXPECT_EQ(a.desviacion, 12);

    struct Caso {
        int d;
        const char* texto;
        const char* etiqueta;
    } casos[] = {
        {-7, "-7%", "Atrasado vs plan"},
        {0, "0%", "Según lo planificado"},
        {5, "+5%", "Adelantado vs plan"},
    };
    for (const Caso& k : casos) {
        // Positive deviations get a "+", zero gets no sign, and the label follows the sign.
        EXPECT_EQ(textoDesviacion(k.d), k.texto);
        EXPECT_STREQ(etiquetaDesviacion(k.d), k.etiqueta);
    }
    // Halves round toward positive infinity, so -2.5 gives -2, not -3.
    EXPECT_EQ(redondear(-2.5), -2);  // halves go up
    EXPECT_EQ(redondear(2.5), 3);
}

TEST(CurvaS, AProjectAheadOfItsPlanAveragedWithADeliveredOne)
{
    test::FakeClock clock;
    // Half way through its programme and approved (5/6) ten days ago: ahead.
    const Proyecto adelantado = {{"id", "a"}, {"estado", "Aprobado"}, {"fechaInicio", fechaHoyMas(clock, -18)},
        {"fechaEntrega", fechaHoyMas(clock, 18)}, {"createdAt", isoDesdeMs(clock.now - 30 * DIA)},
        {"updatedAt", isoDesdeMs(clock.now - 10 * DIA)}};
    // No start date: planned from its creation; delivered before the axis' last month: 100 % both.
    const Proyecto entregado = {{"id", "b"}, {"estado", "Entregado"}, {"fechaEntrega", fechaHoyMas(clock, -18)},
        {"createdAt", isoDesdeMs(clock.now - 40 * DIA)}, {"updatedAt", isoDesdeMs(clock.now - 30 * DIA)}};
    const auto c = curvaS({adelantado, entregado}, clock);
    ASSERT_TRUE(c);
    // The axis runs from the earliest start, b's creation 40 days ago since b has no start date,
    // to the latest delivery, a's in 18 days.
    EXPECT_EQ(c->inicio, clock.now - 40 * DIA);
    EXPECT_EQ(c->fin, medianoche(clock, 18));
    const AvanceHoy a = avanceHoy(*c);
    // The last point not after now lies within one segment (about 1.6 days) before it.
    EXPECT_NEAR(a.programado, 75, 2);
    // Today a is "Aprobado" (5/6) and b is "Entregado" (1), so the average is about 91.7. In the
    // plan, a is half way through its 36 days and b is past its delivery, so (0.5 + 1) / 2 gives
    // 75.
    EXPECT_NEAR(a.real, 100 * (5 / 6.0 + 1) / 2, TOL);
    EXPECT_EQ(a.desviacion, redondear(a.real - a.programado));
    EXPECT_STREQ(etiquetaDesviacion(a.desviacion), "Adelantado vs plan");
}

TEST(MarcasDeMes, FirstOfEachMonthWithinTheAxis)
{
    test::FakeClock clock;
    auto t = [&](const char* f) { return *msDeFecha(f, clock); };
    struct Caso {
        const char* desde;
        const char* hasta;
        std::vector<std::string> marcas;
    } casos[] = {
        {"2025-08-20", "2025-11-10", {"sep 25", "oct 25", "nov 25"}},
        {"2025-12-01", "2026-01-01", {"dic 25", "ene 26"}},  // both ends count
        {"2025-12-02", "2025-12-31", {}},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> got;
        // A mark is made for each month's 1st whose local midnight lies in the range, both ends
        // included. It is labelled with the Spanish month's three letters and a two-digit year. A
        // range that holds no 1st gives no marks.
        for (const MarcaMes& m : marcasDeMes(t(c.desde), t(c.hasta), clock))
            got.push_back(m.texto);
        EXPECT_EQ(got, c.marcas) << c.desde;
    }
    EXPECT_EQ(marcasDeMes(t("2025-08-20"), t("2025-11-10"), clock)[1].t, t("2025-10-01"));
}

TEST(Estadisticas, CountsByOutcomeAndByState)
{
    test::FakeClock clock;
    // In the samples the three outcomes, 1 + 2 + 1, add up to the total of 4. porEstado counts
    // projects by their state's index in ESTADOS.
    const Estadisticas e = estadisticas(proyectosDeMuestra(clock), clock);
    EXPECT_EQ(e.total, 4);
    EXPECT_EQ(e.entregados, 1);
    EXPECT_EQ(e.proximos, 2);  // seed-1 in 3 days, seed-3 tomorrow
    EXPECT_EQ(e.vencidos, 1);  // seed-2
    EXPECT_EQ(e.porEstado, (std::array<int, 7>{0, 1, 0, 1, 1, 0, 1}));
}

TEST(ArcosAnillo, ThreeQuartersAndAQuarterThenEmptyStates)
{
    test::FakeClock clock;
    Lista lista;
    for (const char* estado : {"En diseño", "Entregado", "En diseño", "En diseño"})
        lista.push_back({{"id", estado}, {"estado", estado}});
    const Estadisticas e = estadisticas(lista, clock);
    // There is one arc per state that has projects, in ESTADOS order, each starting where the
    // previous one ended and as long as its share. Three of four "En diseño" (index 1) give 0.75
    // from 0, and one "Entregado" (index 6) gives 0.25 from 0.75.
    const auto arcos = arcosAnillo(e);
    ASSERT_EQ(arcos.size(), 2u);
    EXPECT_EQ(arcos[0].estado, 1u);
    EXPECT_NEAR(arcos[0].inicio, 0, TOL);
    EXPECT_NEAR(arcos[0].largo, 0.75, TOL);
    EXPECT_EQ(arcos[1].estado, 6u);
    EXPECT_NEAR(arcos[1].inicio, 0.75, TOL);
    EXPECT_NEAR(arcos[1].largo, 0.25, TOL);
    std::vector<int> pct;
    for (std::size_t i = 0; i < ESTADOS.size(); ++i)
        pct.push_back(porcentajeEstado(e, i));
    EXPECT_EQ(pct, (std::vector<int>{0, 75, 0, 0, 0, 0, 25}));
    EXPECT_STREQ(palabraProyectos(e.total), "proyectos");

    // With no projects there are no arcs and every state's percent is 0.
    const Estadisticas vacia = estadisticas({}, clock);
    EXPECT_EQ(vacia.total, 0);
    EXPECT_TRUE(arcosAnillo(vacia).empty());
    for (std::size_t i = 0; i < ESTADOS.size(); ++i)
        EXPECT_EQ(porcentajeEstado(vacia, i), 0);
    // Only 1 takes the singular; 0 takes the plural.
    EXPECT_STREQ(palabraProyectos(1), "proyecto");
    EXPECT_STREQ(palabraProyectos(0), "proyectos");
}

}  // namespace
}  // namespace cx::organizer
