#include <gtest/gtest.h>

#include "calculator/core/pais.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::perdidas;

namespace {

// A stretch record in the project file's format.
Json tramo(const char* mat, double dint, const char* familia, double lreal, double alt, Json qmpManual = nullptr,
    double qi = 0, Json pIniManual = nullptr)
{
    return Json{{"de", ""}, {"a", ""}, {"lreal", lreal}, {"mat", mat}, {"dint", dint}, {"familia", familia}, {"qi", qi},
        {"qmpManual", qmpManual}, {"pIniManual", pIniManual}, {"alt", alt}};
}

Json ppr40(double lreal, double alt, Json qmpManual = 88.98)
{
    return tramo("PPR 40mm", 32.6, "ppr", lreal, alt, qmpManual);
}

struct Perdidas : test::CalculatorTest {
    Level level(const char* id) { return calc->fields().level(id); }
};

}  // namespace

// Expected J computed with Python from J = 10.67 × Qs^1.852 / (C^1.852 × D^4.87), Qs in m³/s and
// D in m. EPANET writes the same Hazen–Williams loss with the exponent 4.871, which reads
// 0.2–0.5 % higher at these diameters; the norm's 4.87 is the one used here.
TEST(HazenWilliams, TableOfCases)
{
    struct Case {
        double qLmin, dMm, C, J;
    };
    const Case cases[] = {
        {88.98, 32.6, 145, 0.1063884738},
        {30, 20.4, 145, 0.1392850203},
        {300, 57.0, 150, 0.06243459639},
        {10, 14.46, 130, 0.1191202589},
        {1200, 99.4, 150, 0.05423495293},
        {45, 27.3, 120, 0.101396303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qLmin);
        EXPECT_NEAR(jHazenWilliams(c.qLmin / 60000, c.C, c.dMm / 1000), c.J, c.J * 1e-8);
    }
    // No flow, no diameter or no coefficient: no loss (never a division by zero).
    EXPECT_EQ(jHazenWilliams(0, 145, 0.0326), 0);
    EXPECT_EQ(jHazenWilliams(0.001, 145, 0), 0);
    EXPECT_EQ(jHazenWilliams(0.001, 0, 0.0326), 0);
}

// The worked example: PPR 40mm (d 32.6, C 145), 10 m, Q 88.98 L/min, no rise, P0 14.
// V = Qs/A = 1.7767 m/s; J as above; h = J × 15 = 1.59583; Pf = 14 − h = 12.40417.
TEST(Cadena, WorkedExample)
{
    tramos::Limites lim;
    lim.p0 = 14;
    const Cadena c = calcCadena({tramos::leerTramo(ppr40(10, 0))}, lim, MATERIALES_BASE());
    ASSERT_EQ(c.tramos.size(), 1u);
    const ResTramo& r = c.tramos[0];
    EXPECT_DOUBLE_EQ(r.leq, 15);
    EXPECT_NEAR(r.V, 1.776708048, 1e-8);
    EXPECT_NEAR(r.J, 0.1063884738, 1e-9);
    EXPECT_NEAR(r.h, 1.595827107, 1e-8);
    EXPECT_NEAR(r.pf, 12.40417289, 1e-7);
    EXPECT_EQ(r.estado, tramos::Estado::Ok);
    EXPECT_EQ(r.flujo.modo, tramos::Modo::Manual);
}

// A riser of three 3 m stretches, each rising 3 m: every stretch starts at the end pressure of
// the one below, so all three rises reach the top (h = 0.478748 per stretch, computed as above).
TEST(Cadena, RiserCarriesEveryRise)
{
    tramos::Limites lim;
    lim.p0 = 20;
    lim.pmin = 14;
    std::vector<tramos::Tramo> t(3, tramos::leerTramo(ppr40(3, 3)));
    const Cadena c = calcCadena(t, lim, MATERIALES_BASE());
    EXPECT_NEAR(c.tramos[0].pf, 16.52125187, 1e-7);
    EXPECT_NEAR(c.tramos[1].piHeredada, 16.52125187, 1e-7);
    EXPECT_NEAR(c.tramos[2].pf, 9.563755604, 1e-7);  // 20 − 3h − 9, not 20 − 3h − 3
    EXPECT_NEAR(c.perdTotal, 1.436244396, 1e-8);     // friction only
    EXPECT_NEAR(c.presFinal, 9.563755604, 1e-7);
    // The top cannot deliver 14 mca: the last two stretches say so.
    EXPECT_EQ(c.tramos[0].estado, tramos::Estado::Ok);
    EXPECT_EQ(c.tramos[2].estado, tramos::Estado::PresionBaja);
}

// Rises, a fall and a fixed pressure in the middle. Stretch 1: PPR 40, 10 m, 88.98 L/min
// (h1 = 1.595827). Stretch 2: PVC 32 (d 28.4, C 150), 8 m, QI 100 → QMP 41.545554, fixed 25 mca,
// rising 2 m (h2 = 0.572711). Stretch 3: Cobre cu25 (d 26.8, C 130), 5 m, the global 30 L/min,
// falling 1.5 m (h3 = 0.338593). Values from the formulas with Python.
TEST(Cadena, FixedPressureInTheMiddleAndAFall)
{
    tramos::Limites lim;
    lim.p0 = 20;
    lim.qglobal = 30;
    const std::vector<tramos::Tramo> t = {
        tramos::leerTramo(ppr40(10, 0)),
        tramos::leerTramo(tramo("PVC T10 32mm (1\")", 28.4, "pvc", 8, 2, nullptr, 100, 25)),
        tramos::leerTramo(tramo("Cobre cu25 (1\")", 26.8, "cu", 5, -1.5)),
    };
    const Cadena c = calcCadena(t, lim, MATERIALES_BASE());
    EXPECT_NEAR(c.tramos[0].pf, 18.40417289, 1e-7);
    EXPECT_TRUE(c.tramos[1].piFijo);
    EXPECT_NEAR(c.tramos[1].piHeredada, 18.40417289, 1e-7);  // what its placeholder shows
    EXPECT_EQ(c.tramos[1].pi, 25);
    EXPECT_NEAR(c.tramos[1].flujo.q, 41.54555405, 1e-7);
    EXPECT_EQ(c.tramos[1].flujo.modo, tramos::Modo::NCh2485);
    EXPECT_NEAR(c.tramos[1].pf, 22.42728877, 1e-7);
    // Stretch 3 inherits the end pressure of stretch 2, fixed pressure and rise included.
    EXPECT_NEAR(c.tramos[2].pi, 22.42728877, 1e-7);
    EXPECT_EQ(c.tramos[2].flujo.modo, tramos::Modo::Global);
    EXPECT_NEAR(c.tramos[2].pf, 23.58869529, 1e-7);
    EXPECT_NEAR(c.tramos[2].pAcum, 2.507131819, 1e-8);
    EXPECT_NEAR(c.perdTotal, 2.507131819, 1e-8);
    EXPECT_NEAR(c.velMax, 1.776708048, 1e-8);
    EXPECT_EQ(c.tramos[1].C, 150);
    EXPECT_EQ(c.tramos[2].C, 130);
}

TEST(Cadena, DesignFlowAndVelocityStates)
{
    struct Case {
        const char* name;
        Json qmpManual;
        double qi, qglobal;
        double q;
        tramos::Modo modo;
        tramos::Estado estado;
    };
    // PPR 40 (d 32.6): 88.98 L/min runs at 1.777 m/s; QI 302 → QMP 1.7391 × 302^0.6891 = 88.981;
    // 6 L/min is 0.12 m/s (too slow); 160 L/min is 3.195 m/s (above 3.0).
    const Case cases[] = {
        {"manual wins", 50.0, 302, 10, 50, tramos::Modo::Manual, tramos::Estado::Ok},
        {"manual 0 is automatic", 0.0, 302, 10, 88.98101174, tramos::Modo::NCh2485, tramos::Estado::Ok},
        {"from QI", nullptr, 302, 10, 88.98101174, tramos::Modo::NCh2485, tramos::Estado::Ok},
        {"global", nullptr, 0, 88.98, 88.98, tramos::Modo::Global, tramos::Estado::Ok},
        {"too slow", nullptr, 0, 6, 6, tramos::Modo::Global, tramos::Estado::Velocidad},
        {"too fast", 160.0, 0, 0, 160, tramos::Modo::Manual, tramos::Estado::Velocidad},
        {"no flow", nullptr, 0, 0, 0, tramos::Modo::Global, tramos::Estado::Velocidad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tramos::Limites lim;
        lim.p0 = 30;
        lim.qglobal = c.qglobal;
        const Cadena r = calcCadena(
            {tramos::leerTramo(tramo("PPR 40mm", 32.6, "ppr", 1, 0, c.qmpManual, c.qi))}, lim, MATERIALES_BASE());
        EXPECT_NEAR(r.tramos[0].flujo.q, c.q, 1e-7);
        EXPECT_EQ(r.tramos[0].flujo.modo, c.modo);
        EXPECT_EQ(r.tramos[0].estado, c.estado);
    }
}

TEST_F(Perdidas, WorkedExampleThroughTheModule)
{
    calc->typed("p-inicial", "14");
    calc->STATE.tramos = Json::array({ppr40(10, 0)});
    calc->run("perdidas", "calcular");
    EXPECT_EQ(text("perd-total"), "1.596");
    EXPECT_EQ(text("pres-min-r"), "12.404");
    EXPECT_EQ(text("vel-max-r"), "1.777");
    // Chile: 12.404 ≥ 4 + 1 is green; 1.777 m/s against 3.0 is green.
    EXPECT_EQ(level("pres-min-r"), Level::Green);
    EXPECT_EQ(level("vel-max-r"), Level::Green);
    EXPECT_EQ(calc->fields().tooltip("pres-min-r"),
        "RIDAA · NCh 2485 · presión mín. 4 mca en el artefacto más desfavorable (7 con bomba/elevación); "
        "presión inicial 14 mca. Valor: 12.40 mca");
    EXPECT_EQ(calc->fields().tooltip("vel-max-r"), "RIDAA · NCh 2485 · velocidad máxima ≤ 3.0 m/s. Valor: 1.78 m/s");

    const auto rows = calcTramosExport(*calc);
    ASSERT_EQ(rows.size(), 1u);
    const Json j = toJson(rows[0]);
    EXPECT_EQ(j["mat"], "PPR 40mm");
    EXPECT_EQ(j["C"], 145);
    EXPECT_EQ(j["lEquiv"], 15);
    EXPECT_EQ(j["qmpMode"], "manual");
    EXPECT_EQ(j["vel"], 1.7767);
    EXPECT_EQ(j["J"], 0.106388);
    EXPECT_EQ(j["perd"], 1.5958);
    EXPECT_EQ(j["pFin"], 12.4042);
    EXPECT_EQ(j["pIniT"], 14);
    EXPECT_EQ(j["estado"], "OK");
    EXPECT_EQ(j["velOK"], true);
}

TEST_F(Perdidas, BoundaryDefaultsAndNoStretches)
{
    // No stretch: nothing computed, no level (never a green pressure or velocity over nothing).
    calc->typed("p-inicial", "14");
    for (const char* id : {"perd-total", "pres-min-r", "vel-max-r"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(text(id), NOT_COMPUTED);
        EXPECT_EQ(level(id), Level::None);
    }
    // A stretch of no length carries the initial pressure through.
    calc->STATE.tramos = Json::array({ppr40(0, 0)});
    calc->typed("p-inicial", "0");  // 0 is taken as 20
    calc->typed("p-minima", "");
    EXPECT_EQ(text("perd-total"), "0.000");
    EXPECT_EQ(text("pres-min-r"), "20.000");
    calc->typed("p-inicial", "abc");
    EXPECT_EQ(calc->toastText(), "⚠ Presión en nodo inicial: \"abc\" no es un número; se usa 20 mca.");
    EXPECT_EQ(text("pres-min-r"), "20.000");
    calc->typed("p-inicial", "18,5");  // a decimal comma
    EXPECT_EQ(text("pres-min-r"), "18.500");
}

// A pressure that overflows is no pressure: the panel says so and takes 20 mca, never an endless
// pressure that would show "—" in green.
TEST_F(Perdidas, NoGreenPressureOverAMissingResult)
{
    calc->STATE.tramos = Json::array({ppr40(10, 0)});
    for (const char* junk : {"1e999", "1e308"}) {
        SCOPED_TRACE(junk);
        calc->typed("p-inicial", junk);
        EXPECT_EQ(calc->toastText(),
            "⚠ Presión en nodo inicial: \"" + std::string(junk) + "\" no es un número; se usa 20 mca.");
        EXPECT_EQ(text("pres-min-r"), "18.404");  // 20 − 1.596
        EXPECT_EQ(level("pres-min-r"), Level::Green);
    }
}

TEST_F(Perdidas, GlobalFlowComesFromGastosWhenEmpty)
{
    calc->STATE.tramos = Json::array({tramo("PPR 40mm", 32.6, "ppr", 10, 0)});
    calc->typed("p-inicial", "14");
    ASSERT_EQ(text("qmp-af"), "88.98");
    EXPECT_EQ(text("pres-min-r"), "12.404");  // the Gastos QMP, 88.98 L/min
    EXPECT_EQ(calcTramosExport(*calc)[0].qmpMode, "global");
    calc->typed("qmp-inicial-p", "44.49");
    EXPECT_EQ(calcTramosExport(*calc)[0].qmpV, 44.49);

    calc->typed("qmp-inicial-p", "");
    calc->fields().setText("qmp-af", "60.00");
    syncQMPfromGastosP(*calc);
    EXPECT_EQ(text("qmp-inicial-p"), "60.00");
    EXPECT_EQ(calc->toastText(), "QMP sincronizado desde Gastos AF");
    calc->fields().setText("qmp-af", NOT_COMPUTED);
    calc->typed("qmp-inicial-p", "5");
    syncQMPfromGastosP(*calc);
    EXPECT_EQ(text("qmp-inicial-p"), "5");  // nothing to copy
}

// The state of a stretch uses the same velocity limit as the velocity box: the profile's largest
// network velocity (Chile 3.0 m/s, Argentina 2.0 m/s).
TEST_F(Perdidas, StateAndVelocityBoxShareTheLimit)
{
    // 120 L/min through PPR 40 runs at 2.396 m/s (Qs/A).
    calc->STATE.tramos = Json::array({tramo("PPR 40mm", 32.6, "ppr", 10, 0, 120.0)});
    calc->typed("p-inicial", "40");
    EXPECT_EQ(text("vel-max-r"), "2.396");
    EXPECT_EQ(level("vel-max-r"), Level::Green);  // 2.396 < 3.0 − 0.24
    EXPECT_EQ(calcTramosExport(*calc)[0].estado, "OK");

    cxSetPais(*calc, "ar");
    calc->typed("p-inicial", "40");
    EXPECT_EQ(level("vel-max-r"), Level::Red);
    const auto row = calcTramosExport(*calc)[0];
    EXPECT_FALSE(row.velOK);
    EXPECT_EQ(row.estado, "VEL.ERR");
    EXPECT_EQ(calc->fields().tooltip("vel-max-r"), "ENOHSA / OSN · velocidad máxima ≤ 2.0 m/s. Valor: 2.40 m/s");
}

TEST_F(Perdidas, PressureBoxLevels)
{
    struct Case {
        const char* p0;
        Level level;
    };
    // One stretch losing 1.595827 mca (the worked example) against Pmin 4: red below 4, amber
    // below 5, green from 5.
    const Case cases[] = {{"5.5", Level::Red}, {"6.5", Level::Amber}, {"6.6", Level::Green}};
    calc->STATE.tramos = Json::array({ppr40(10, 0)});
    calc->typed("p-minima", "4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0);
        calc->typed("p-inicial", c.p0);
        EXPECT_EQ(level("pres-min-r"), c.level);
    }
}

TEST_F(Perdidas, EditingAStretch)
{
    calc->typed("material-global", "PVC T10 50mm (1½\")");
    addTramo(*calc);
    ASSERT_EQ(calc->STATE.tramos.size(), 1u);
    const Json& rec = calc->STATE.tramos[0];
    EXPECT_EQ(rec["mat"], "PVC T10 50mm (1½\")");
    EXPECT_EQ(rec["dint"], 45.2);
    EXPECT_EQ(rec["familia"], "pvc");
    EXPECT_TRUE(rec["qmpManual"].is_null());

    struct Case {
        const char* campo;
        const char* texto;
        bool ok;
        Json stored;
        const char* toast;
    };
    const Case cases[] = {
        {"lreal", "12,5", true, 12.5, ""},
        {"lreal", "abc", false, 12.5, "⚠ \"abc\" no es un número; se mantiene el valor anterior."},
        {"lreal", "-3", false, 12.5, "⚠ La longitud real no puede ser negativa; se mantiene el valor anterior."},
        {"lreal", "", true, 0, ""},
        {"qi", "-1", false, 0, "⚠ El QI no puede ser negativo; se mantiene el valor anterior."},
        {"qi", "120", true, 120, ""},
        {"qmpManual", "0", false, nullptr, "⚠ El QMP manual debe ser mayor a 0 (vacío = automático NCh 2485)."},
        {"qmpManual", "75", true, 75, ""},
        {"qmpManual", " ", true, nullptr, ""},
        {"pIniManual", "0", true, 0, ""},  // a fixed pressure of 0 is a value
        {"pIniManual", "", true, nullptr, ""},
        {"alt", "-2.5", true, -2.5, ""},
        {"de", "  N1  ", true, "N1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.campo) + " ← " + c.texto);
        calc->showToast("");
        EXPECT_EQ(editTramo(*calc, 0, c.campo, c.texto), c.ok);
        EXPECT_EQ(calc->STATE.tramos[0][c.campo], c.stored);
        EXPECT_EQ(calc->toastText(), c.toast);
    }
    EXPECT_FALSE(editTramo(*calc, 5, "lreal", "1"));  // no such stretch

    EXPECT_TRUE(selMatTramo(*calc, 0, "Cobre cu19 (3/4\")"));
    EXPECT_EQ(calc->STATE.tramos[0]["dint"], 20.6);
    EXPECT_EQ(calc->STATE.tramos[0]["familia"], "cu");
    EXPECT_FALSE(selMatTramo(*calc, 0, "No existe"));
    EXPECT_EQ(calc->STATE.tramos[0]["mat"], "Cobre cu19 (3/4\")");

    calc->typed("material-global", "nada");  // unknown: the first PPR record
    addTramo(*calc);
    EXPECT_EQ(calc->STATE.tramos[1]["mat"], "PPR 20mm");
    removeTramo(*calc, 0);
    removeTramo(*calc, 9);
    ASSERT_EQ(calc->STATE.tramos.size(), 1u);
    EXPECT_EQ(calc->STATE.tramos[0]["mat"], "PPR 20mm");
}

TEST_F(Perdidas, EntryRebuildsAndLeavingKeepsTheSameStretches)
{
    calc->STATE.tramos = Json::array({ppr40(10, 0), tramo("PPR 32mm", 26.2, "ppr", 4, 2.5, nullptr, 60)});
    calc->navGo("perdidas", "ap");
    EXPECT_EQ(calc->fields().text("cc-qmp-af"), "88.98");
    const Json drawn = calc->STATE.tramos;
    EXPECT_EQ(drawn[0]["lequiv"], 15);
    EXPECT_EQ(drawn[1]["lequiv"], 6);
    EXPECT_NEAR(drawn[1]["_qmpAuto"].get<double>(), 29.21787197, 1e-8);  // 1.7391 × 60^0.6891 (Python)
    const std::string total = text("perd-total");
    const std::string pres = text("pres-min-r");
    calc->navGo("gastos", "ap");
    EXPECT_EQ(text("perd-total"), total);  // readable from other modules
    calc->navGo("perdidas", "ap");
    EXPECT_EQ(calc->STATE.tramos, drawn);
    EXPECT_EQ(text("pres-min-r"), pres);
}

TEST_F(Perdidas, ProjectSavedAndOpenedGivesTheSameTotals)
{
    calc->typed("p-inicial", "25");
    calc->typed("qmp-inicial-p", "70");
    calc->STATE.tramos =
        Json::array({ppr40(10, 0), ppr40(3, 3, nullptr), tramo("HDPE 32mm", 27.4, "hdpe", 6, -1, nullptr, 50)});
    calc->navGo("perdidas", "ap");
    const Json file = buildSnapshot(*calc);

    test::FakeServices other;
    auto opened = makeCalculadora(other.services());
    opened->start({});
    ASSERT_TRUE(applySnapshot(*opened, file).applied);
    // Computed on opening, without entering the panel.
    for (const char* id : {"perd-total", "pres-min-r", "vel-max-r"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(opened->fields().text(id), text(id));
        EXPECT_EQ(opened->fields().level(id), level(id));
    }
    opened->navGo("perdidas", "ap");
    EXPECT_EQ(opened->STATE.tramos, calc->STATE.tramos);
}

TEST_F(Perdidas, Clear)
{
    calc->STATE.tramos = Json::array({ppr40(10, 0)});
    calc->run("perdidas", "calcular");
    calc->openClear("perdidas");
    calc->answerClear(true);
    EXPECT_TRUE(calc->STATE.tramos.empty());
    EXPECT_EQ(text("perd-total"), NOT_COMPUTED);
    EXPECT_EQ(level("pres-min-r"), Level::None);

    calc->STATE.tramos = Json::array({ppr40(10, 0)});
    calc->navGo("perdidas", "ap");
    calc->openClear("perdidas");
    calc->answerClear(true);
    EXPECT_EQ(text("perd-total"), NOT_COMPUTED);  // the visible panel is rebuilt empty
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
}

TEST_F(Perdidas, LenientRecordsFromAFile)
{
    // Members of the wrong type count as missing; a numeric text reads as its number.
    calc->STATE.tramos = Json::array({Json{{"lreal", "10"}, {"dint", "x"}, {"qmpManual", 88.98}, {"alt", true}},
        Json::array({1, 2}), Json{{"mat", 7}}});
    calc->run("perdidas", "calcular");
    const auto rows = calcTramosExport(*calc);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].lEquiv, 15);
    EXPECT_EQ(rows[0].dint, 22);  // no diameter: 22 mm
    EXPECT_EQ(rows[0].C, 145);    // no family: ppr
    EXPECT_EQ(rows[0].mat, "—");
    EXPECT_EQ(rows[2].mat, "7");
    EXPECT_EQ(text("perd-total").empty(), false);
}
