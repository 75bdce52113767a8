/*
 * Tests for the rainwater module: design intensity from IDF tables, rational runoff, gutter and
 * downpipe capacity, drain storage, inlet capture, the calculate-all action, clearing and the
 * report sections. Each fixture test starts on the module's view and types inputs through escribe,
 * then runs one step function and reads the displayed text or level of result fields. The fields
 * keep their values for the whole test, so cases inside a loop build on the inputs left by the
 * case before. The step functions read one another's results: gutter, downpipe and inlet verdicts
 * only have a design flow to judge after calcCaudalAL has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calculator/modules/rainwater/alluvias.h"
#include "calculator/modules/rainwater/alluvias_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::alluvias;

namespace {

struct Lluvias : test::CalculatorTest {
    // The base setup runs first, then every test opens the alluvias module on its "al" view.
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        calc->navGo("alluvias", "al");
    }
    // ASSERT_TRUE inside this void helper returns from the helper only: a rejected id skips the
    // values after it in the list, but the test goes on.
    void escribe(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        for (const auto& [id, v] : valores)
            ASSERT_TRUE(calc->typed(id, v)) << id;
    }
    Level nivel(const char* id) const { return calc->fields().level(id); }
};

}  // namespace

// DOH-MOP IDF: I = P1h × Cd(tc) × Cf(T), Cd interpolated on the logarithm of the duration.
TEST_F(Lluvias, IntensityFromTheIdfTable)
{
    struct Caso {
        const char *ciudad, *periodo, *tc;
        const char *cd, *cf, *intensidad;
    };
    // The intensity is P1h × Cd × Cf, so the custom row gives 20 × 2.400 × 1.400 = 67.2.
    const Caso casos[] = {
        {"ptomontt", "5", "10", "2.600", "1.350", "105.3"}, {"santiago", "5", "10", "2.400", "1.400", "57.1"},
        {"santiago", "5", "20", "1.870", "1.400", "44.5"}, {"santiago", "10", "45", "1.232", "1.720", "36.0"},
        {"santiago", "5", "5", "2.400", "1.400", "57.1"},    // below 10 min: Cd(10)
        {"santiago", "5", "150", "0.630", "1.400", "15.0"},  // beyond 120 min: Cd(120)
        {"custom", "5", "10", "2.400", "1.400", "67.2"},     // its own row: P1h 20
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ciudad) + " T=" + c.periodo + " tc=" + c.tc);
        // The city is typed last because choosing a city puts the table's intensity back in
        // al-intensidad, even when an earlier case or the user typed one.
        escribe({{"al-periodo", c.periodo}, {"al-tc", c.tc}, {"al-ciudad", c.ciudad}});
        // The intensity field is already updated by the typing, before calcCaudalAL runs.
        EXPECT_EQ(text("al-intensidad"), c.intensidad);
        ASSERT_TRUE(calcCaudalAL(*calc));
        EXPECT_EQ(text("al-m-cd"), c.cd);
        EXPECT_EQ(text("al-m-cf"), c.cf);
        EXPECT_EQ(text("al-r-I"), c.intensidad);
    }
    // The loop ends on the custom case, so the label shows its manual row and the last period and
    // duration.
    EXPECT_EQ(text("al-idf-label"), "IDF: Manual · T=5a · tc=10min → I=67.2 mm/h");
}

// Rational method with I in mm/h and A in m²: Q = C·I·A / 3600 L/s, worked by hand.
TEST_F(Lluvias, RunoffByTheRationalMethod)
{
    struct Caso {
        const char *ciudad, *area, *c;
        const char *q, *qm, *qm3;
    };
    // al-r-Q is rounded to two decimals, al-m-Q to three, and the m³/s figure is the L/s value
    // divided by 1000.
    const Caso casos[] = {
        // 0.70 × 57.1 × 100 / 3600 = 1.11028
        {"santiago", "100", "0.70", "1.11", "1.110 L/s", "0.001110 m³/s"},
        // 0.95 × 57.1 × 250 / 3600 = 3.76701
        {"santiago", "250", "0.95", "3.77", "3.767 L/s", "0.003767 m³/s"},
        // 0.70 × 105.3 × 150 / 3600 = 3.07125
        {"ptomontt", "150", "0.70", "3.07", "3.071 L/s", "0.003071 m³/s"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ciudad) + " A=" + c.area);
        escribe({{"al-ciudad", c.ciudad}, {"al-area", c.area}, {"al-coef", c.c}});
        ASSERT_TRUE(calcCaudalAL(*calc));
        EXPECT_EQ(text("al-r-Q"), c.q);
        EXPECT_EQ(text("al-m-Q"), c.qm);
        EXPECT_EQ(text("al-m-Qm3"), c.qm3);
    }
    // The same rain over the same roof fills the drain at that flow: Q × 1200 s at 20 minutes.
    escribe({{"al-ciudad", "santiago"}, {"al-tc", "20"}, {"al-area", "100"}, {"al-coef", "0.70"}});
    // At tc 20 Santiago's intensity is 44.5, so Q = 0.70 × 44.5 × 100 / 3600 ≈ 0.865 L/s and 0.865
    // × 1200 / 1000 ≈ 1.038 m³, the same inflow the drain tests show at 20 minutes.
    ASSERT_TRUE(calcCaudalAL(*calc));
    DrenEntrada e;
    e.ciudad = ciudadIDF("santiago");
    const FilaIteracion f = volumenesDren(e, 20);
    EXPECT_NEAR(calc->fields().num("al-m-Q") * 1200 / 1000, f.vafl, 0.002);
}

TEST_F(Lluvias, RunoffWithoutIntensityOrAreaStops)
{
    // Empty, zero and negative values of each input. Every case types both fields, so no case
    // inherits the previous one's bad value.
    const std::pair<const char*, const char*> casos[] = {
        {"105.3", ""}, {"105.3", "0"}, {"105.3", "-50"}, {"", "100"}, {"-3", "100"}};
    for (const auto& [intensidad, area] : casos) {
        SCOPED_TRACE(std::string("I=") + intensidad + " A=" + area);
        escribe({{"al-intensidad", intensidad}, {"al-area", area}});
        EXPECT_FALSE(calcCaudalAL(*calc));
        EXPECT_EQ(calc->toastText(), "Ingrese intensidad y área");
        // A failed run also resets the earlier result rather than leaving a stale flow on screen.
        EXPECT_EQ(text("al-m-Q"), NOT_COMPUTED);
    }
}

// Manning: V = (1/n)·Rh^(2/3)·S^(1/2), n 0.013, S 0.005, the initial dimensions of each form.
TEST_F(Lluvias, GutterCapacityByForm)
{
    struct Caso {
        const char* forma;
        const char *area, *perimetro, *rh, *v, *q;
    };
    // The hydraulic radius is area over wetted perimeter and Q = V × A: for the rectangle 0.0150 /
    // 0.350 ≈ 0.0429 m and 0.666 × 0.0150 × 1000 ≈ 9.99 L/s.
    const Caso casos[] = {
        {"semi", "0.0088 m²", "0.236 m", "0.0375 m", "0.609 m/s", "5.38 L/s"},
        {"rect", "0.0150 m²", "0.350 m", "0.0429 m", "0.666 m/s", "9.99 L/s"},
        {"trap", "0.0250 m²", "0.433 m", "0.0578 m", "0.813 m/s", "20.32 L/s"},
        {"vee", "0.0100 m²", "0.283 m", "0.0354 m", "0.586 m/s", "5.86 L/s"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        escribe({{"can-forma", c.forma}});
        ASSERT_TRUE(calcCanaleta(*calc));
        EXPECT_EQ(text("can-r-A"), c.area);
        EXPECT_EQ(text("can-r-P"), c.perimetro);
        EXPECT_EQ(text("can-r-Rh"), c.rh);
        EXPECT_EQ(text("can-r-V"), c.v);
        EXPECT_EQ(text("can-r-Q"), c.q);
        // Only the dimension block of the chosen form is shown.
        EXPECT_TRUE(calc->fields().visible(std::string("can-dims-") + c.forma));
    }
    // The loop ended on "vee", so the semicircle block is hidden again.
    EXPECT_FALSE(calc->fields().visible("can-dims-semi"));
}

TEST_F(Lluvias, GutterStateAgainstTheDesignFlow)
{
    // With no runoff computed yet, the gutter still gets its capacity but no verdict.
    ASSERT_TRUE(calcCanaleta(*calc));
    EXPECT_EQ(text("can-r-estado"), NOT_COMPUTED);
    EXPECT_EQ(text("can-r-Qdes"), "Calcule Q racional primero");

    escribe({{"al-ciudad", "santiago"}});
    ASSERT_TRUE(calcCaudalAL(*calc));
    ASSERT_TRUE(calcCanaleta(*calc));
    EXPECT_EQ(text("can-r-estado"), "✓ CUMPLE Q ≥ 1.11 L/s");
    EXPECT_EQ(nivel("can-r-estado"), Level::Green);
    EXPECT_EQ(text("can-r-Qdes"), "1.11 L/s (del cálculo Q racional)");

    // 0.70 × 57.1 × 600 / 3600 ≈ 6.66 L/s. calcCaudalAL must run again before calcCanaleta, or the
    // gutter would still be checked against 1.11 L/s.
    escribe({{"al-area", "600"}});  // 6.662 L/s over a 5.38 L/s gutter
    ASSERT_TRUE(calcCaudalAL(*calc));
    ASSERT_TRUE(calcCanaleta(*calc));
    EXPECT_EQ(text("can-r-estado"), "✗ INSUFICIENTE — aumentar sección");
    EXPECT_EQ(nivel("can-r-estado"), Level::Red);
}

// Downpipes carry what the commercial DN table gives by material, never the full-pipe Manning
// figure at slope 1 (about 72.6 L/s for DN 110).
TEST(CalcularBajada, CapacityFromTheDnTable)
{
    struct Caso {
        double n;
        int dn;
        double qd;
        int bajadas;
        double qCap, porBajada;
        int minimas;
    };
    // The capacity depends on n as well as DN, e.g. DN 110 gives 5.2 at 0.011 and 5.8 at 0.010.
    // The flow per downpipe is qd / bajadas, and the minimum count is the flow over capacity
    // rounded up (5.0 / 1.8 ≈ 2.78 → 3; 16 / 15 → 2), at least 1 even with no flow.
    const Caso casos[] = {
        {0.011, 110, 1.110, 2, 5.2, 0.555, 1}, {0.010, 110, 1.110, 2, 5.8, 0.555, 1}, {0.011, 75, 5.0, 2, 1.8, 2.5, 3},
        {0.010, 75, 5.0, 2, 2.0, 2.5, 3}, {0.011, 125, 7.5, 1, 7.5, 7.5, 1}, {0.010, 160, 16.0, 1, 15, 16.0, 2},
        {0.011, 200, 30, 2, 24, 15, 2},
        {0.013, 160, 10, 1, 14 * 0.011 / 0.013, 10, 1},  // rougher wall, Manning's proportion
        {0.011, 90, 1, 1, 5.2, 1, 1},                    // a DN outside the table reads DN 110
        {0.011, 110, 0, 2, 5.2, 0, 1},                   // no design flow
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " DN " + std::to_string(c.dn));
        const Bajada b = calcularBajada(c.n, c.dn, c.qd, c.bajadas);
        EXPECT_NEAR(b.qCap, c.qCap, 1e-9);
        EXPECT_NEAR(b.qPorBajada, c.porBajada, 1e-9);
        EXPECT_EQ(b.minimas, c.minimas);
    }
}

TEST_F(Lluvias, DownpipeBadgeSaysWhichRuleApplied)
{
    // Without a design flow the badge only asks for it and stays uncoloured.
    ASSERT_TRUE(calcBajadaAL(*calc));
    EXPECT_EQ(text("baj-badge"), "Calcule caudal primero");
    EXPECT_EQ(nivel("baj-badge"), Level::None);

    escribe({{"al-ciudad", "santiago"}});
    ASSERT_TRUE(calcCaudalAL(*calc));
    ASSERT_TRUE(calcBajadaAL(*calc));
    EXPECT_EQ(text("baj-m-qcap"), "5.200 L/s");
    EXPECT_EQ(text("baj-m-q"), "0.555 L/s por bajada");
    // The velocity is the table capacity over the bore: 0.0052 / (π × 0.107² / 4) ≈ 0.578 m/s.
    EXPECT_EQ(text("baj-m-v"), "0.578 m/s");  // 5.2 L/s over Ø 107 mm
    EXPECT_EQ(text("baj-m-n"), "1 bajada mínima (capacidad de tabla)");
    EXPECT_EQ(text("baj-m-regla"), "Tabla DN comerciales, DN 110 PVC: 5.2 L/s por bajada");
    EXPECT_EQ(text("baj-badge"), "✓ DN 110 mm CUMPLE");
    EXPECT_EQ(nivel("baj-badge"), Level::Green);

    // 6.662 / 1.8 ≈ 3.7, so four DN 75 downpipes would be needed where one was given.
    escribe({{"baj-dn", "75"}, {"baj-n", "1"}, {"al-area", "600"}});  // 6.662 L/s in one DN 75
    ASSERT_TRUE(calcCaudalAL(*calc));
    ASSERT_TRUE(calcBajadaAL(*calc));
    EXPECT_EQ(text("baj-badge"), "✗ Aumentar DN o N° bajadas");
    EXPECT_EQ(text("baj-m-n"), "4 bajadas mínimas (capacidad de tabla)");
    EXPECT_EQ(nivel("baj-badge"), Level::Red);
}

// Storage = the largest inflow − infiltration over 10…120 min of rain.
TEST_F(Lluvias, DrainStorageWorkedExamples)
{
    struct Caso {
        const char *ciudad, *k, *sistema;
        double almacen[7];
        const char *valm, *vafl, *vinf, *estado;
        std::size_t critica;
        std::size_t alertas;
        const char *cubos, *arreglo;
    };
    // Storage per duration is inflow minus infiltration: Santiago at 10 min takes in 1.110 L/s ×
    // 600 s ≈ 0.666 m³ and infiltrates 100 m² × 0.020 m/h × 10/60 ≈ 0.333 m³, leaving 0.333. The
    // largest, 0.372 at 20 min, is row 1, the critical one. In Puerto Montt infiltration exceeds
    // every inflow, so all rows are zero and the critical index stays at the first row (10 min:
    // 1.228 in, 1.333 out).
    const Caso casos[] = {
        {"santiago", "20", "ambos", {0.3331, 0.3718, 0.2995, 0.0399, 0, 0, 0}, "0.372", "1.038", "0.667",
            "✗ DREN REQUERIDO", 1, 0, "7 cubos", "3×3 (1.4 m²)"},
        {"ptomontt", "80", "cubo", {0, 0, 0, 0, 0, 0, 0}, "0.000", "1.228", "1.333", "✓ SIN DREN", 0, 2, "0 cubos",
            "0×0 (0.0 m²)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ciudad);
        escribe({{"al-ciudad", c.ciudad}, {"dr-inf", c.k}, {"dr-sistema", c.sistema}});
        ASSERT_TRUE(calcDrenAL(*calc));
        const Dren& d = ultimoDren(*calc).dren;
        ASSERT_EQ(d.filas.size(), 7u);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_NEAR(d.filas[i].valm, c.almacen[i], 5e-5) << d.filas[i].t << " min";
        EXPECT_EQ(d.critica, c.critica);
        EXPECT_EQ(text("dr-r-Valm"), c.valm);
        EXPECT_EQ(text("dr-r-Vafl"), c.vafl);
        EXPECT_EQ(text("dr-r-Vinf"), c.vinf);
        EXPECT_EQ(text("dr-ind-estado"), c.estado);
        // Santiago raises no alert. Puerto Montt raises two, the high intensity and the soil that
        // takes it all.
        EXPECT_EQ(evaluarDren(d).alertas.size(), c.alertas);
        EXPECT_EQ(text("dr-m-ncubos"), c.cubos);
        EXPECT_EQ(text("dr-m-arr"), c.arreglo);
    }
    // Santiago's trench: 1.00 m deep, (0.60 + 0.5 × 1.0) × 1.0 = 1.1 m² of section.
    escribe({{"al-ciudad", "santiago"}, {"dr-inf", "20"}, {"dr-sistema", "ambos"}});
    ASSERT_TRUE(calcDrenAL(*calc));
    // The trench length is the storage over the section: 0.372 / 1.1 ≈ 0.34 m.
    EXPECT_EQ(text("dr-m-L"), "0.34 m");
    EXPECT_EQ(text("dr-m-H"), "1.00 m");
    EXPECT_EQ(text("dr-m-Vexc"), "0.372 m³");
    EXPECT_TRUE(calc->fields().visible("dr-bloque-zanja"));
    EXPECT_TRUE(calc->fields().visible("dr-bloque-cubo"));
    EXPECT_EQ(text("dr-sin-alertas"), "Sin alertas para los datos ingresados.");

    // Puerto Montt: the high intensity and the soil that takes it all, in that order.
    escribe({{"al-ciudad", "ptomontt"}, {"dr-inf", "80"}});
    ASSERT_TRUE(calcDrenAL(*calc));
    EXPECT_EQ(text("dr-alerta-1"),
        "⚡ Intensidad de diseño alta (>50 mm/h) — verificar período de retorno para uso domiciliario");
    EXPECT_EQ(nivel("dr-alerta-1"), Level::Amber);
    EXPECT_EQ(
        text("dr-alerta-2"), "✓ Terreno absorbe toda el agua lluvia — no se requiere dren ni cubo de almacenamiento");
    EXPECT_EQ(nivel("dr-alerta-2"), Level::Green);
    // Only as many alert rows are shown as there are alerts, and the no-alert line is emptied when
    // any exists.
    EXPECT_FALSE(calc->fields().visible("dr-alerta-3"));
    EXPECT_EQ(text("dr-sin-alertas"), "");
}

// A drain smaller than the roof infiltrates only through its own surface.
TEST_F(Lluvias, DrainInfiltratesThroughItsOwnSurface)
{
    // 80 mm/h over the whole 100 m² infiltrates more than arrives, so nothing is stored.
    escribe({{"al-ciudad", "santiago"}, {"dr-inf", "80"}});
    ASSERT_TRUE(calcDrenAL(*calc));
    EXPECT_EQ(text("dr-r-Valm"), "0.000");  // empty: the whole contributing area infiltrates

    escribe({{"dr-area-inf", "100"}});
    ASSERT_TRUE(calcDrenAL(*calc));
    EXPECT_EQ(text("dr-r-Valm"), "0.000");

    // 20 m² at 80 mm/h take 0.533 m³ in 20 min of the 1.038 m³ that arrive.
    escribe({{"dr-area-inf", "20"}});
    // 20 m² × 0.080 m/h × 20/60 ≈ 0.533 m³. The storage is 1.038 − 0.533 = 0.505 m³, so a smaller
    // drain surface leaves water to store.
    ASSERT_TRUE(calcDrenAL(*calc));
    EXPECT_EQ(text("dr-r-Vafl"), "1.038");
    EXPECT_EQ(text("dr-r-Vinf"), "0.533");
    EXPECT_EQ(text("dr-r-Valm"), "0.505");
}

TEST_F(Lluvias, InletCaptureAndCollector)
{
    // The inlet's capture and collector figures come from its own inputs only, so they are
    // computed before any runoff exists.
    ASSERT_TRUE(calcSumideroAL(*calc));
    EXPECT_EQ(text("sum-m-Arej"), "0.360 m²");
    EXPECT_EQ(text("sum-m-Qrej"), "231.766 L/s");
    EXPECT_EQ(text("sum-m-Qcol"), "16.678 L/s");
    EXPECT_EQ(text("sum-m-Vcol"), "0.882 m/s");
    EXPECT_EQ(text("sum-r-Q"), "231.77");
    // Nothing to be adequate for without a design flow.
    EXPECT_EQ(text("sum-badge"), "Sin caudal de diseño — calcule primero el caudal (1. Caudal)");
    EXPECT_EQ(nivel("sum-badge"), Level::None);

    escribe({{"al-ciudad", "santiago"}, {"al-area", "250"}, {"al-coef", "0.95"}});  // 3.767 L/s
    // The verdict needs the runoff computed first, as with the gutter and the downpipes.
    ASSERT_TRUE(calcCaudalAL(*calc));
    ASSERT_TRUE(calcSumideroAL(*calc));
    EXPECT_EQ(text("sum-badge"), "✓ Sumidero ADECUADO para el caudal");
    EXPECT_EQ(nivel("sum-badge"), Level::Green);

    // 0.3 × 0.1 × 0.1 × √(2g·0.01) = 1.329 L/s, under half of 3.767.
    escribe({{"sum-largo", "0.1"}, {"sum-ancho", "0.1"}, {"sum-h", "0.01"}, {"sum-cd", "0.3"}});
    ASSERT_TRUE(calcSumideroAL(*calc));
    EXPECT_EQ(text("sum-badge"), "⚠ Revisar — Qcaptado puede ser insuficiente");
    EXPECT_EQ(nivel("sum-badge"), Level::Red);
}

// "⚡ Calcular todo" runs every step; one that stops names its message in the closing toast.
TEST_F(Lluvias, CalculateAllShowsAStepThatStopped)
{
    // On the initial inputs (Puerto Montt, 100 m², C 0.70) the runoff is 0.70 × 105.3 × 100 / 3600
    // ≈ 2.047 L/s.
    calc->run("alluvias", "calcular");
    EXPECT_EQ(calc->toastText(), "Aguas Lluvias calculado correctamente");
    EXPECT_EQ(text("al-m-Q"), "2.047 L/s");

    // Clearing first brings back the initial inputs, so only the emptied area makes the runoff
    // step fail.
    calc->openClear("alluvias");
    calc->answerClear(true);
    escribe({{"al-area", ""}});
    calc->run("alluvias", "calcular");
    EXPECT_EQ(calc->toastText(), "⚠ Cálculo incompleto: Ingrese intensidad y área");
    EXPECT_EQ(text("al-m-Q"), NOT_COMPUTED);
    // The downpipe step ran but found no design flow, so it asks for the runoff again.
    EXPECT_EQ(text("baj-badge"), "Calcule caudal primero");
    EXPECT_EQ(text("sum-m-Qrej"), "231.766 L/s");  // the later steps still ran
    EXPECT_EQ(text("dr-r-Valm"), "0.000");
}

TEST_F(Lluvias, AnIntensityTypedSurvivesThePanelShownAgain)
{
    // The initial intensity is the table's for the initial city, period and duration.
    EXPECT_EQ(text("al-intensidad"), "105.3");
    escribe({{"al-periodo", "10"}});  // still the table's: it follows the period
    EXPECT_EQ(text("al-intensidad"), "127.9");

    // A typed intensity replaces the table's, and the label gives the table value beside it.
    escribe({{"al-intensidad", "80"}});
    EXPECT_EQ(text("al-idf-label"),
        "Intensidad ingresada por usted; la tabla IDF da 127.9 mm/h (cambie la ciudad para volver a ella)");
    // Leaving the panel and coming back, then changing the duration, keeps the typed value instead
    // of recomputing it from the table.
    calc->navGo("fosa", "as");
    calc->navGo("alluvias", "al");
    escribe({{"al-tc", "20"}});
    EXPECT_EQ(text("al-intensidad"), "80");
    ASSERT_TRUE(calcCaudalAL(*calc));
    EXPECT_EQ(text("al-m-Ides"), "80.00 mm/h");

    escribe({{"al-ciudad", "santiago"}});  // a city brings the table back
    // 54.7 is Santiago's table intensity for the period 10 and duration 20 still in the fields.
    EXPECT_EQ(text("al-intensidad"), "54.7");
}

TEST_F(Lluvias, ClearResetsInputsAndResults)
{
    // One input per step, each moved away from its initial value, so the clear has something to
    // undo in every step.
    escribe({{"al-ciudad", "santiago"}, {"al-area", "250"}, {"can-forma", "trap"}, {"dr-inf", "20"},
        {"dr-sistema", "ambos"}, {"sum-h", "0.1"}});
    calc->run("alluvias", "calcular");
    // A full calculation stores a drain entry, which the clear must drop.
    ASSERT_TRUE(ultimoDren(*calc).entrada);
    calc->openClear("alluvias");
    calc->answerClear(true);
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
    for (const auto& [id, inicial] :
        std::initializer_list<std::pair<const char*, const char*>>{{"al-ciudad", "ptomontt"}, {"al-area", "100"},
            {"can-forma", "semi"}, {"dr-inf", "80"}, {"dr-sistema", "cubo"}, {"sum-h", "0.05"},
            {"al-intensidad", "105.3"}, {"baj-badge", "Calcule primero"}, {"sum-badge", "Calcule primero"}})
        EXPECT_EQ(text(id), inicial) << id;
    for (const char* id :
        {"al-m-Q", "al-r-Q", "can-r-Q", "can-r-estado", "baj-r-Qcap", "dr-r-Valm", "dr-m-ncubos", "sum-r-Q"})
        EXPECT_EQ(text(id), NOT_COMPUTED) << id;
    EXPECT_EQ(nivel("can-r-estado"), Level::None);
    // The stored drain entry is gone, so the report reads nothing left from before the clear.
    EXPECT_FALSE(ultimoDren(*calc).entrada);
    EXPECT_TRUE(calc->fields().visible("can-dims-semi"));
    // The initial system is "cubo", so the trench block is hidden again.
    EXPECT_FALSE(calc->fields().visible("dr-bloque-zanja"));
    EXPECT_EQ(text("dr-alerta-1"), "");
}

TEST_F(Lluvias, ReportSectionsReadWhatThePanelShows)
{
    using report::Block;
    auto bloques = [](const report::Section& s, Block::Kind k) {
        std::vector<const Block*> out;
        for (const Block& b : s.blocks)
            if (b.kind == k)
                out.push_back(&b);
        return out;
    };
    // Before any calculation the print report still has one section, with only the no-data line,
    // while the preview leaves the module out.
    const auto sinDatos = alluviasReporte(*calc, report::Target::Print);
    ASSERT_EQ(sinDatos.size(), 1u);
    EXPECT_EQ(bloques(sinDatos[0], Block::Kind::Line)[0]->text, report::SIN_DATOS_CALCULADOS);
    EXPECT_TRUE(alluviasReporte(*calc, report::Target::Preview).empty());

    escribe({{"al-ciudad", "santiago"}, {"dr-inf", "20"}});
    calc->run("alluvias", "calcular");
    // Only the Santiago city and the infiltration rate were typed, so the area, coefficient,
    // system and other inputs keep their initial values.
    const report::Section s = alluviasReporte(*calc, report::Target::Print)[0];
    EXPECT_EQ(s.key, "alluvias");
    EXPECT_EQ(s.blocks[0].title, "Aguas Lluvias Domiciliaria — Método Racional / IDF DOH-MOP");
    EXPECT_EQ(s.blocks[0].subtitle.rfind("MINVU Manual AL", 0), 0u);
    const auto kv = bloques(s, Block::Kind::KeyValues);
    // The first key-value block holds the inputs (city, intensity at index 3, area at index 4),
    // the second the drain results.
    ASSERT_EQ(kv.size(), 2u);
    EXPECT_EQ(kv[0]->pairs[0].value, "Santiago (RM)");
    EXPECT_EQ(kv[0]->pairs[3].value, "57.10");
    EXPECT_EQ(kv[0]->pairs[4].value, "100");
    EXPECT_EQ(kv[1]->pairs[0].value, "7 cubos");
    const auto tiles = bloques(s, Block::Kind::Tiles);
    ASSERT_EQ(tiles.size(), 1u);
    // The tiles are the runoff, the gutter capacity and the drain storage, in that order.
    EXPECT_EQ(tiles[0]->tiles[0].value, "1.110");
    EXPECT_EQ(tiles[0]->tiles[1].value, "5.38");
    EXPECT_EQ(tiles[0]->tiles[2].value, "0.372");

    const auto previa = alluviasReporte(*calc, report::Target::Preview);
    ASSERT_EQ(previa.size(), 1u);
    // The preview lays its pairs out differently: index 4 holds the runoff, where the print report
    // has the area.
    EXPECT_EQ(bloques(previa[0], Block::Kind::KeyValues)[0]->pairs[4].value, "1.110");

    // The Word report: its title in capitals, the method, then every result under "Resultados".
    const report::Section w = alluviasReporte(*calc, report::Target::Word)[0];
    EXPECT_EQ(w.blocks[0].kind, Block::Kind::H1);
    EXPECT_EQ(w.blocks[0].title, "AGUAS LLUVIAS DOMICILIARIA — MÉTODO RACIONAL / IDF DOH-MOP");
    EXPECT_TRUE(w.pageBreakAfter);
    const auto wkv = bloques(w, Block::Kind::KeyValues);
    // The Word section has three key-value blocks, for the method, the inputs and the results.
    ASSERT_EQ(wkv.size(), 3u);
    EXPECT_EQ(wkv[0]->pairs[0].label, "Método:");
    EXPECT_EQ(wkv[1]->pairs[2].label, "Duración Tc (min):");
    EXPECT_EQ(bloques(w, Block::Kind::H2)[0]->title, "Resultados");
    // The results list has ten pairs: runoff first, storage at index 7 and the block count at
    // index 8.
    ASSERT_EQ(wkv[2]->pairs.size(), 10u);
    EXPECT_EQ(wkv[2]->pairs[0].value, "1.110");
    EXPECT_EQ(wkv[2]->pairs[7].value, "0.372");
    EXPECT_EQ(wkv[2]->pairs[8].value, "7 cubos");
}
