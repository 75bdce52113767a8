#include <gtest/gtest.h>

#include <cmath>

#include "calculator/core/pais.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::arranque;

namespace {

struct Arranque : test::CalculatorTest {
    // Copper type K 1" (26.8 mm inside), 6 m, ×1.30, level 0, meter DN 25 by the formula.
    void ejemploCobre()
    {
        calc->navGo("arranque", "ap");
        calc->typed("arr-dn", "26.8");
        calc->typed("arr-qmp", "88.98");
    }
};

}  // namespace

// Hazen–Williams J = 10.67 Q^1.852 / (C^1.852 D^4.87); the expected values were computed with
// a calculator from that formula (Q in m³/s, D in m).
TEST(ArranqueHazenWilliams, Table)
{
    struct Case {
        double qLmin, dMm, C, J;
    };
    const Case cases[] = {
        {88.98, 26.8, 130, 0.338126},   // the service connection's worked example
        {88.98, 37.2, 130, 0.0684776},  // DN 38 of the recommendation table
        {60, 20.4, 150, 0.472220},
        {0, 26.8, 130, 0},
        {88.98, 0, 130, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.qLmin) + " L/min · " + std::to_string(c.dMm) + " mm");
        EXPECT_NEAR(hazenWilliamsJ(c.qLmin / 60000.0, c.dMm / 1000.0, c.C), c.J, c.J * 1e-5 + 1e-12);
    }
    // V = Q / (π D² / 4): 88.98 L/min through 26.8 mm
    EXPECT_NEAR(velocidad(88.98, 26.8), 2.628946, 1e-6);
}

// The RIDAA meter formula J = K · Q^1.852: with Q in m³/h a DN 25 meter at its nominal 3.5 m³/h
// would lose 0.0007 mca where the makers give 1.0–1.5 mca (about 2000 times more); with Q in
// L/min it loses 0.13 mca, the same order as the makers' figures, so the flow goes in L/min.
TEST(MeterLoss, FlowInLitresPerMinute)
{
    struct Case {
        double K, qLmin, J;
    };
    const Case cases[] = {
        {0.000070, 88.98, 0.285225},    // 0.00007 × 88.98^1.852
        {0.000070, 58.3333, 0.130490},  // DN 25 at Qn 3.5 m³/h
        {0.000300, 25.0, 0.116441},     // DN 13 at Qn 1.5 m³/h
        {0.000020, 166.667, 0.260552},  // DN 38 at Qn 10 m³/h
        {0.000070, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qLmin);
        EXPECT_NEAR(perdidaMedidor(c.K, c.qLmin), c.J, c.J * 1e-4 + 1e-12);
    }
}

TEST(Veredicto, Levels)
{
    struct Case {
        double total;
        Veredicto v;
        const char* texto;
    };
    const Case cases[] = {
        {2.0, Veredicto::Cumple, "✓ CUMPLE — Margen: 3.000 mca"},
        {4.5, Veredicto::Cumple, "✓ CUMPLE — Margen: 0.500 mca"},
        {4.6, Veredicto::AlLimite, "⚠ AL LÍMITE — Margen: 0.400 mca (< 0.5)"},
        {5.0, Veredicto::AlLimite, "⚠ AL LÍMITE — Margen: 0.000 mca (< 0.5)"},
        {5.2, Veredicto::NoCumple, "✗ NO CUMPLE — Excede en: 0.200 mca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Totals reached through the typed meter loss of a connection with no flow loss.
        Entrada e;
        e.Q = 0;
        e.jManual = c.total;
        const Resultado r = calcular(e);
        EXPECT_EQ(veredictoDe(r), c.v);
        EXPECT_EQ(textoVeredicto(r), c.texto);
    }
}

TEST_F(Arranque, WorkedExampleWithTheMeterLossInLitresPerMinute)
{
    ejemploCobre();
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-qmp"), "88.98");
    EXPECT_EQ(text("arr-r-leq"), "7.80");  // 6 × 1.30
    EXPECT_EQ(text("arr-r-vel"), "2.629");
    EXPECT_EQ(text("arr-r-J"), "0.338126");
    EXPECT_EQ(text("arr-r-hfarr"), "2.637");  // 0.338126 × 7.8
    EXPECT_EQ(text("arr-r-hfcot"), "0.000");
    EXPECT_EQ(text("arr-r-K"), "0.000070");
    EXPECT_EQ(text("arr-r-Jmap"), "0.285");   // 0.00007 × 88.98^1.852
    EXPECT_EQ(text("arr-r-total"), "2.923");  // 2.6374 + 0.2852
    EXPECT_EQ(text("arr-badge"), "✓ CUMPLE — Margen: 2.077 mca");
    EXPECT_EQ(calc->fields().level("arr-badge"), Level::Green);
    EXPECT_EQ(calc->toastText(), "✓ Arranque CUMPLE ≤ 5 mca");

    // 2.629 m/s is above Chile's 2.0 m/s: out of the norm, and larger diameters are proposed.
    EXPECT_EQ(calc->fields().level("arr-r-vel"), Level::Red);
    EXPECT_EQ(
        calc->fields().tooltip("arr-r-vel"), "RIDAA · NCh 2485 · velocidad admisible 0.6 – 2.0 m/s. Valor: 2.629 m/s");
    EXPECT_EQ(text("arr-vel-box"),
        "Velocidad en arranque: 2.629 m/s — ✗ Fuera de norma (0.6 – 2.0 m/s · RIDAA · NCh "
        "2485) (según la normativa del país)");
    EXPECT_TRUE(calc->fields().visible("arr-rec-card"));
    EXPECT_EQ(text("arr-ref-qmp"), "88.98");
}

// The commercial diameters with the same flow, equivalent length, C and meter loss (0.2852 mca);
// velocity, J, loss and total computed from the formulas above with a calculator.
TEST_F(Arranque, RecommendationTable)
{
    ejemploCobre();
    calcArranque(*calc);
    struct Fila {
        const char* label;
        double V, J, total;
        bool cumple;
    };
    const Fila esperadas[] = {
        {"DN 13 mm", 11.173, 11.460158, 89.674, false},
        {"DN 19 mm", 5.176, 1.759796, 14.012, false},
        {"DN 25 mm (1\")", 2.751, 0.377544, 3.230, false},  // total fine, velocity above 2.0
        {"DN 38 mm (1½\")", 1.364, 0.068478, 0.819, true},
        {"DN 50 mm (2\")", 0.732, 0.015015, 0.402, true},
        // Below the 0.6 m/s the country sets, as the connection's own velocity verdict says.
        {"DN 63 mm", 0.476, 0.005264, 0.326, false},
        {"DN 75 mm", 0.336, 0.002252, 0.303, false},
    };
    const auto& filas = estado(*calc).filasRec;
    ASSERT_EQ(filas.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(esperadas[i].label);
        EXPECT_EQ(filas[i].label, esperadas[i].label);
        EXPECT_NEAR(filas[i].V, esperadas[i].V, 5e-4);
        EXPECT_NEAR(filas[i].J, esperadas[i].J, 5e-7);
        EXPECT_NEAR(filas[i].total, esperadas[i].total, 5e-4);
        EXPECT_EQ(filas[i].cumple, esperadas[i].cumple);
    }
}

// One limit, one verdict: a diameter the table marks "✓ CUMPLE" has a velocity the connection's
// own velocity check would show green.
TEST_F(Arranque, RecommendationUsesTheConnectionsVelocityLimits)
{
    ejemploCobre();
    for (const char* pais : {"cl", "co", "ar"}) {
        SCOPED_TRACE(pais);
        cxSetPais(*calc, pais);
        calcArranque(*calc);
        const PerfilPais& p = cxPerfil(*calc);
        for (const FilaRecomendacion& f : estado(*calc).filasRec) {
            SCOPED_TRACE(f.label);
            const bool dentro = (!p.vmin || f.V >= *p.vmin) && (!p.vmax || f.V <= *p.vmax);
            EXPECT_EQ(f.velOk, dentro);
            if (f.cumple)
                EXPECT_NE(cxSemLevel(f.V, p.vmin, p.vmax), Level::Red);
        }
    }
}

TEST_F(Arranque, CountryWithHigherVelocityLimitHidesTheRecommendation)
{
    ejemploCobre();
    calcArranque(*calc);
    cxSetPais(*calc, "pe");  // 0.6 – 3.0 m/s: the refresh computes the connection again
    EXPECT_EQ(calc->fields().level("arr-r-vel"), Level::Green);
    EXPECT_FALSE(calc->fields().visible("arr-rec-card"));
    EXPECT_TRUE(estado(*calc).filasRec.empty());
}

// The design flow is the meter's adopted QMP once the meter is computed, else the Gastos QMP.
TEST_F(Arranque, DesignFlowComesFromTheMeter)
{
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-qmp"), "88.98");  // meter not computed: Gastos

    calc->typed("map-qmp-input", "120");
    calc->run("medidor", "calcular");
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-qmp"), "120.00");

    arrSyncQMP(*calc);
    EXPECT_EQ(text("arr-qmp"), "120.00");
    EXPECT_EQ(calc->toastText(), "QMP sincronizado desde Medidor MAP");

    // Entering the panel takes both the flow and the meter's diameter from the meter.
    calc->typed("arr-qmp", "");
    calc->navGo("arranque", "ap");
    EXPECT_EQ(text("arr-qmp"), "120.00");
    EXPECT_EQ(text("arr-ref-qmp"), "120.00");
    EXPECT_EQ(text("arr-dn-map"), "38");  // QMP 120 → 38 mm (117 < 120 ≤ 333)
    EXPECT_EQ(text("arr-ref-dn"), "38 mm (1½\")");

    // A flow the user typed is theirs: entering the panel again keeps it (the button still syncs).
    calc->typed("arr-qmp", "90");
    calc->navGo("gastos", "ap");
    calc->navGo("arranque", "ap");
    EXPECT_EQ(text("arr-qmp"), "90");
    arrSyncAll(*calc);
    EXPECT_EQ(text("arr-qmp"), "120.00");
}

TEST_F(Arranque, WithoutAnyFlowNothingChanges)
{
    calc->openClear("gastos");
    calc->answerClear(true);
    calc->typed("arr-qmp", "");
    calcArranque(*calc);
    EXPECT_EQ(calc->toastText(), "Ingrese QMP o calcule primero el módulo Gastos / Medidor MAP");
    EXPECT_EQ(text("arr-r-total"), "—");
    EXPECT_EQ(text("arr-badge"), "Calcule primero");

    calc->typed("arr-qmp", "-5");
    calcArranque(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ El QMP de diseño debe ser un número positivo (L/min)");
    EXPECT_EQ(text("arr-r-total"), "—");
}

TEST_F(Arranque, MeterByTheMakersTable)
{
    ejemploCobre();
    calc->typed("arr-dn-map", "50");  // DN 50 has no K: the typed loss, 1.5 mca at first
    EXPECT_TRUE(calc->fields().visible("arr-jmap-manual"));
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-K"), "Tabla fab.");
    EXPECT_EQ(text("arr-r-Jmap"), "1.500");
    EXPECT_EQ(text("arr-r-total"), "4.137");  // 2.6374 + 1.5

    calc->typed("arr-dn-map", "19");
    calc->typed("arr-map-modo", "manual");
    calc->typed("arr-jmap-manual", "0.8");
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-K"), "Tabla fab.");
    EXPECT_EQ(text("arr-r-Jmap"), "0.800");
}

TEST_F(Arranque, LevelDifferenceAndFactor)
{
    ejemploCobre();
    calc->typed("arr-alt", "-1.5");  // a fall takes loss away
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-hfcot"), "-1.500");
    EXPECT_EQ(text("arr-r-total"), "1.423");  // 2.6374 − 1.5 + 0.2852

    calc->typed("arr-mayor", "custom");
    EXPECT_TRUE(calc->fields().visible("arr-mayor-custom"));
    calc->typed("arr-mayor-custom", "2");
    calc->typed("arr-alt", "0");
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-leq"), "12.00");
    EXPECT_EQ(text("arr-r-hfarr"), "4.058");  // 0.338126 × 12
    EXPECT_EQ(text("arr-r-total"), "4.343");
    EXPECT_EQ(text("arr-badge"), "✓ CUMPLE — Margen: 0.657 mca");  // 0.657 ≥ 0.5
    EXPECT_EQ(calc->fields().level("arr-badge"), Level::Green);

    calc->typed("arr-mayor-custom", "3.5");  // outside 1.0 – 3.0
    calcArranque(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ El factor personalizado debe estar entre 1.0 y 3.0");
    EXPECT_EQ(text("arr-r-leq"), "12.00");
}

TEST_F(Arranque, DiameterListFollowsTheMaterial)
{
    // At start the generic list with 26.2 mm; entering with copper replaces it by the copper
    // records, and 26.2 is not among them: the first one (14.46 mm) is taken.
    EXPECT_EQ(listaDn(*calc).size(), 7u);
    calc->navGo("arranque", "ap");
    EXPECT_EQ(listaDn(*calc).front().texto, "Cobre cu13 (1/2\") — ø int 14.46 mm");
    EXPECT_EQ(text("arr-dn"), "14.46");
    EXPECT_EQ(text("arr-c-info"), "C Hazen-Williams = 130 — Cobre tipo K");
    EXPECT_EQ(text("arr-dint-info"), "Ø interior = 14.46 mm — Vel. máx: 2.0 m/s");

    calc->typed("arr-dn", "26.8");
    calc->navGo("medidor", "ap");
    calc->navGo("arranque", "ap");
    EXPECT_EQ(text("arr-dn"), "26.8");  // kept: the copper list has it

    calc->typed("arr-material", "ppr");
    EXPECT_EQ(text("arr-c-info"), "C Hazen-Williams = 150 — PPR");
    EXPECT_EQ(text("arr-dn"), "16.2");  // 26.8 is not a PPR size: the first one
    calc->typed("arr-dn", "26.2");      // PPR 32 mm
    EXPECT_EQ(text("arr-dn"), "26.2");
    calc->typed("arr-material", "ppr");
    EXPECT_EQ(text("arr-dn"), "26.2");  // kept

    calc->typed("arr-material", "pvc");
    EXPECT_EQ(text("arr-dn"), "22");  // first PVC record
    const std::size_t pvc = listaDn(*calc).size();
    calc->typed("arr-material", "inox");  // no catalog records: the list stays
    EXPECT_EQ(text("arr-c-info"), "C Hazen-Williams = 100 — Acero inoxidable");
    EXPECT_EQ(listaDn(*calc).size(), pvc);
    EXPECT_EQ(text("arr-dn"), "22");
}

// The meter's DN is read from the adopted label as a number: "125 mm" is not DN 25.
TEST_F(Arranque, MeterDiameterSyncMatchesNumbers)
{
    struct Case {
        const char* adoptado;
        const char* dn;
        const char* modo;
        const char* toast;
    };
    const Case cases[] = {
        {"25 mm (1\")", "25", "formula", "DN medidor sincronizado desde módulo MAP"},
        {"19 mm (¾\")", "19", "formula", "DN medidor sincronizado desde módulo MAP"},
        {"50 mm (2\")", "50", "formula", "DN medidor sincronizado desde módulo MAP"},
        {"125 mm", "13", "manual", "Medidor de 125 mm sin coeficiente K: ingrese J_MAP según la tabla del fabricante"},
        {"150 mm", "13", "manual", "Medidor de 150 mm sin coeficiente K: ingrese J_MAP según la tabla del fabricante"},
        {"—", "13", "formula", "Calcule el Medidor MAP primero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adoptado);
        calc->typed("arr-dn-map", "13");
        calc->typed("arr-map-modo", "formula");
        calc->fields().setText("map-result", c.adoptado);
        arrSyncDNMap(*calc);
        EXPECT_EQ(text("arr-dn-map"), c.dn);
        EXPECT_EQ(text("arr-map-modo"), c.modo);
        EXPECT_EQ(calc->toastText(), c.toast);
    }
}

TEST_F(Arranque, ClearPutsInputsBackAndResultsToDash)
{
    ejemploCobre();
    calc->typed("arr-material", "pvc");
    calc->typed("arr-lreal", "12");
    calc->typed("arr-mayor", "custom");
    calc->typed("arr-dn-map", "50");
    calcArranque(*calc);
    calc->openClear("arranque");
    calc->answerClear(true);
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
    const std::pair<const char*, const char*> entradas[] = {
        {"arr-material", "cu"},
        {"arr-dn", "26.2"},
        {"arr-lreal", "6"},
        {"arr-mayor", "1.30"},
        {"arr-qmp", ""},
        {"arr-alt", "0"},
        {"arr-dn-map", "25"},
        {"arr-map-modo", "formula"},
        {"arr-jmap-manual", "1.5"},
        {"arr-mayor-custom", "1.30"},
    };
    for (const auto& [id, v] : entradas)
        EXPECT_EQ(text(id), v) << id;
    for (const char* id : {"arr-r-qmp", "arr-r-vel", "arr-r-total", "arr-r-K", "arr-ref-qmp", "arr-ref-dn"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(calc->fields().level("arr-r-vel"), Level::None);
    EXPECT_EQ(text("arr-badge"), "Calcule primero");
    EXPECT_FALSE(calc->fields().visible("arr-vel-box"));
    EXPECT_FALSE(calc->fields().visible("arr-rec-card"));
    EXPECT_FALSE(calc->fields().visible("arr-mayor-custom"));
    EXPECT_FALSE(calc->fields().visible("arr-jmap-manual"));
    EXPECT_EQ(listaDn(*calc), DN_GENERICOS());
}

// The diameter's hint names the limit the velocity verdict uses: the country's, whatever the size
// (a small diameter in a 2.5 m/s country, a large one in a 2.0 m/s country).
TEST_F(Arranque, DiameterHintUsesTheCountrysVelocityLimit)
{
    struct Case {
        const char* pais;
        const char* dn;
        const char* hint;
    };
    const Case cases[] = {
        {"cl", "50.8", "Ø interior = 50.8 mm — Vel. máx: 2.0 m/s"},
        {"bo", "13.0", "Ø interior = 13 mm — Vel. máx: 2.5 m/s"},
        {"es", "75.0", "Ø interior = 75 mm — Vel. máx: 3.5 m/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pais);
        cxSetPais(*calc, c.pais);
        calc->typed("arr-dn", c.dn);
        EXPECT_EQ(text("arr-dint-info"), c.hint);
    }
}

// No verdict over a result that shows "—": a flow that is no number stops before any result, and
// a diameter too small to carry the flow (a loss beyond any number) gives no "Excede en: — mca".
TEST_F(Arranque, NoVerdictOverAMissingResult)
{
    ejemploCobre();
    calc->typed("arr-qmp", "1e999");
    calcArranque(*calc);
    EXPECT_EQ(calc->toastText(), "\"QMP de diseño (L/min)\" no es un número válido");
    EXPECT_EQ(text("arr-r-total"), "—");
    EXPECT_EQ(text("arr-badge"), "Calcule primero");

    calc->typed("arr-qmp", "88.98");
    calc->typed("arr-dn", "1e-300");
    calcArranque(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ Los datos ingresados dan un resultado fuera de rango; revíselos");
    for (const char* id : {"arr-r-vel", "arr-r-total", "arr-r-Jmap"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(text("arr-badge"), "Calcule primero");
    EXPECT_EQ(calc->fields().level("arr-badge"), Level::None);
    EXPECT_FALSE(calc->fields().visible("arr-rec-card"));
}

// The meter's loss follows the meter synchronised each time: sized first for a large flow (75 mm,
// a meter without a K, so the makers' table) and then again for 25 mm, the connection goes back
// to the RIDAA formula and gives what the same steps without the detour give.
TEST(ArranqueMedidor, LossModeFollowsTheSynchronisedMeter)
{
    struct Paso {
        std::string modo, K, Jmap, total;
    };
    auto calcular = [](bool desvio) {
        test::FakeServices fake;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        if (desvio) {
            calc->typed("map-qmp-input", "3000");
            calc->run("medidor", "calcular");
            EXPECT_EQ(calc->fields().text("map-result"), "75 mm (3\")");
            calc->navGo("arranque", "ap");
            EXPECT_EQ(calc->fields().text("arr-map-modo"), "manual");
            calc->typed("map-qmp-input", "");
        }
        calc->run("medidor", "calcular");
        EXPECT_EQ(calc->fields().text("map-result"), "25 mm (1\")");
        calc->navGo("medidor", "ap");
        calc->navGo("arranque", "ap");
        calc->run("arranque", "calcular");
        const FieldStore& fs = calc->fields();
        return Paso{fs.text("arr-map-modo"), fs.text("arr-r-K"), fs.text("arr-r-Jmap"), fs.text("arr-r-total")};
    };
    const Paso directo = calcular(false);
    const Paso conDesvio = calcular(true);
    EXPECT_EQ(directo.modo, "formula");
    EXPECT_EQ(directo.K, "0.000070");
    EXPECT_EQ(directo.Jmap, "0.285");  // 0.00007 × 88.98^1.852
    EXPECT_EQ(directo.total, "53.517");
    EXPECT_EQ(conDesvio.modo, directo.modo);
    EXPECT_EQ(conDesvio.K, directo.K);
    EXPECT_EQ(conDesvio.Jmap, directo.Jmap);
    EXPECT_EQ(conDesvio.total, directo.total);
}

// The makers' table the user chose stays through any synchronisation; choosing the formula again
// lets the mode follow the meter once more.
TEST_F(Arranque, MakersTableChosenByTheUserIsKept)
{
    calc->run("medidor", "calcular");  // 25 mm
    calc->navGo("arranque", "ap");
    calc->typed("arr-map-modo", "manual");
    calc->typed("arr-jmap-manual", "0.8");
    for (const char* qmp : {"3000", ""}) {  // 75 mm, then 25 mm again
        SCOPED_TRACE(qmp);
        calc->typed("map-qmp-input", qmp);
        calc->run("medidor", "calcular");
        calc->navGo("arranque", "ap");
        arrSyncDNMap(*calc);
        EXPECT_EQ(text("arr-map-modo"), "manual");
    }
    EXPECT_EQ(calc->toastText(), "DN medidor sincronizado desde módulo MAP");
    calcArranque(*calc);
    EXPECT_EQ(text("arr-r-K"), "Tabla fab.");
    EXPECT_EQ(text("arr-r-Jmap"), "0.800");

    calc->typed("arr-map-modo", "formula");
    calc->typed("map-qmp-input", "3000");
    calc->run("medidor", "calcular");
    calc->navGo("arranque", "ap");
    EXPECT_EQ(text("arr-map-modo"), "manual");  // 75 mm has no K
    calc->typed("map-qmp-input", "");
    calc->run("medidor", "calcular");
    calc->navGo("arranque", "ap");
    EXPECT_EQ(text("arr-map-modo"), "formula");
}
