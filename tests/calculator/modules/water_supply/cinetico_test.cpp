#include <gtest/gtest.h>

#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::cinetico;

namespace {

Json slot(const char* label, double K, double cant)
{
    return Json{{"label", label}, {"K", K}, {"cant", cant}};
}

Json tramoC(const char* mat, double dint, double lreal, double alt, Json qmpManual, Json fit)
{
    return Json{{"de", "N1"}, {"a", "N2"}, {"mat", mat}, {"dint", dint}, {"familia", "ppr"}, {"qi", 0},
        {"qmpManual", qmpManual}, {"pIniManual", nullptr}, {"lreal", lreal}, {"alt", alt}, {"fit", fit}};
}

Json sinFittings()
{
    return Json::array({slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0)});
}

struct Cinetico : test::CalculatorTest {};

}  // namespace

// V = Qs / (π D²/4), hv = V²/(2 × 9.81), hD = 0.02 × (L/D) × hv, computed with Python.
TEST(Darcy, TableOfCases)
{
    struct Case {
        double qLmin, dMm, L, V, hv, hD;
    };
    const Case cases[] = {
        {88.98, 32.6, 10, 1.776708048, 0.1608915131, 0.9870644975},
        {30, 20.4, 25, 1.529747627, 0.1192725689, 2.923347277},
        {300, 57.0, 4, 1.959432971, 0.1956869301, 0.274648323},
        {60, 26.2, 0, 1.854844626, 0.1753541582, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qLmin);
        const double V = tramos::velocidad(c.qLmin, c.dMm);
        EXPECT_NEAR(V, c.V, 1e-8);
        EXPECT_NEAR(alturaVelocidad(V), c.hv, 1e-9);
        EXPECT_NEAR(perdidaDarcy(c.L, c.dMm / 1000, alturaVelocidad(V)), c.hD, 1e-8);
    }
    EXPECT_NEAR(perdidaDarcy(1, 0, 1), 0.02 * 1000, 1e-12);  // a diameter of 0 reads as 1 mm
}

// The worked example: 10 m, d 32.6, 88.98 L/min, Codo 90° ×2 and T paso directo ×1, P0 14.
// hv = 0.160892; hD = 0.987064; fittings 0.9 × 2 × hv = 0.289605 and 0.6 × hv = 0.096535;
// hT = 1.373204; Pf = 14 − hT = 12.626796.
TEST(CadenaC, WorkedExample)
{
    tramos::Limites lim;
    lim.p0 = 14;
    const Json fit =
        Json::array({slot("Codo 90°", 0.9, 2), slot("T, paso directo", 0.6, 1), slot(FITTING_NINGUNO, 0, 0)});
    const Cadena c = calcCadena({tramos::leerTramo(tramoC("PPR 40mm", 32.6, 10, 0, 88.98, fit))}, lim);
    const ResTramo& r = c.tramos[0];
    EXPECT_NEAR(r.V, 1.776708048, 1e-8);
    EXPECT_NEAR(r.hv, 0.1608915131, 1e-9);
    EXPECT_NEAR(r.hD, 0.9870644975, 1e-9);
    EXPECT_NEAR(r.hk[0], 0.2896047236, 1e-9);
    EXPECT_NEAR(r.hk[1], 0.09653490786, 1e-9);
    EXPECT_EQ(r.hk[2], 0);
    EXPECT_NEAR(r.h, 1.373204129, 1e-8);
    EXPECT_NEAR(r.pf, 12.62679587, 1e-7);
    EXPECT_EQ(r.estado, tramos::Estado::Ok);
}

TEST(CadenaC, EdgeCases)
{
    tramos::Limites lim;
    lim.p0 = 20;
    const Json codos =
        Json::array({slot("Codo 90°", 0.9, 2), slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0)});
    // Length 0: no Darcy loss, the fittings still count (0.9 × 2 × hv at 88.98 L/min in d 32.6).
    Cadena c = calcCadena({tramos::leerTramo(tramoC("PPR 40mm", 32.6, 0, 0, 88.98, codos))}, lim);
    EXPECT_EQ(c.tramos[0].hD, 0);
    EXPECT_NEAR(c.tramos[0].h, 0.2896047236, 1e-9);

    // A fitting with K above 0 and count 0 adds nothing.
    const Json cero =
        Json::array({slot("Válvula de retención", 2.5, 0), slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0)});
    c = calcCadena({tramos::leerTramo(tramoC("PPR 40mm", 32.6, 10, 0, 88.98, cero))}, lim);
    EXPECT_NEAR(c.tramos[0].h, 0.9870644975, 1e-9);

    // Two pipes with equal inner diameters give equal losses (C plays no part here).
    const Cadena a = calcCadena({tramos::leerTramo(tramoC("PPR 25mm", 20.4, 10, 0, 30.0, codos))}, lim);
    const Cadena b = calcCadena({tramos::leerTramo(tramoC("HDPE 25mm", 20.4, 10, 0, 30.0, codos))}, lim);
    EXPECT_EQ(a.tramos[0].h, b.tramos[0].h);

    // A record from a file with fewer than three slots reads the missing ones as empty.
    c = calcCadena({tramos::leerTramo(tramoC("PPR 40mm", 32.6, 10, 0, 88.98, Json::array()))}, lim);
    EXPECT_NEAR(c.tramos[0].h, 0.9870644975, 1e-9);
}

// A riser of three 3 m stretches rising 3 m each, one Codo 90° per stretch, 88.98 L/min in
// d 32.6: hT = 0.02 × 3/0.0326 × hv + 0.9 × hv = 0.440922 per stretch (Python).
TEST(CadenaC, RiserCarriesEveryRise)
{
    tramos::Limites lim;
    lim.p0 = 20;
    const Json codo = Json::array({slot("Codo 90°", 0.9, 1), slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0)});
    std::vector<tramos::Tramo> t(3, tramos::leerTramo(tramoC("PPR 40mm", 32.6, 3, 3, 88.98, codo)));
    const Cadena c = calcCadena(t, lim);
    EXPECT_NEAR(c.tramos[0].pf, 16.55907829, 1e-7);
    EXPECT_NEAR(c.tramos[1].pf, 13.11815658, 1e-7);
    EXPECT_NEAR(c.presFinal, 9.677234867, 1e-7);
    EXPECT_NEAR(c.perdTotal, 1.322765133, 1e-8);
}

TEST_F(Cinetico, WorkedExampleThroughTheModuleAndItsExport)
{
    calc->typed("cin-p-inicial", "14");
    calc->STATE_CIN.tramos = Json::array({tramoC("PPR 40mm", 32.6, 10, 0, 88.98,
        Json::array({slot("Codo 90°", 0.9, 2), slot("T, paso directo", 0.6, 1), slot(FITTING_NINGUNO, 0, 0)}))});
    calc->run("cinetico", "calcular");
    EXPECT_EQ(text("cin-perd-total"), "1.373");
    EXPECT_EQ(text("cin-pres-min-r"), "12.627");
    EXPECT_EQ(text("cin-vel-max-r"), "1.777");
    EXPECT_EQ(calc->fields().level("cin-pres-min-r"), Level::Green);

    const auto rows = calcTramosExportC(*calc);
    ASSERT_EQ(rows.size(), 1u);
    const Json j = toJson(rows[0]);
    EXPECT_EQ(j["hfD"], 0.9871);
    EXPECT_EQ(j["hfTot"], 1.3732);
    EXPECT_EQ(j["pFin"], 12.6268);
    EXPECT_EQ(j["vel"], 1.7767);
    EXPECT_EQ(j["fits"][0], Json({{"label", "Codo 90°"}, {"K", 0.9}, {"cant", 2}, {"hf", 0.2896}}));
    EXPECT_EQ(j["fits"][2]["label"], FITTING_NINGUNO);
    EXPECT_EQ(j["estado"], "OK");
}

TEST_F(Cinetico, NewStretchesAndFittingEdits)
{
    addTramoCinetico(*calc);  // the initial pipe of the choice: PPR 40mm
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["mat"], "PPR 40mm");
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"], sinFittings());
    calc->typed("cin-material-global", "desconocido");
    addTramoCinetico(*calc);  // else the catalog's third record
    EXPECT_EQ(calc->STATE_CIN.tramos[1]["mat"], "PPR 32mm");
    EXPECT_EQ(calc->STATE_CIN.tramos[1]["dint"], 26.2);

    EXPECT_TRUE(selFitting(*calc, 0, 1, "Válvula de pie"));
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1], slot("Válvula de pie", 1.75, 0));
    EXPECT_FALSE(selFitting(*calc, 0, 3, "Codo 90°"));  // three slots only
    EXPECT_FALSE(selFitting(*calc, 0, 0, "Codo 100°"));
    EXPECT_TRUE(updFitCant(*calc, 0, 1, "2"));
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["cant"], 2);
    for (const char* bad : {"1.5", "-1", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(updFitCant(*calc, 0, 1, bad));
        EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["cant"], 2);
        EXPECT_EQ(calc->toastText(),
            "⚠ La cantidad de accesorios debe ser un número entero entre 0 y 1000; se mantiene la anterior.");
    }

    // A record from a file with a short `fit` list gets its three slots when edited.
    calc->STATE_CIN.tramos[1]["fit"] = Json::array({5});
    EXPECT_TRUE(selFitting(*calc, 1, 2, "Codo 45°"));
    const Json& fit = calc->STATE_CIN.tramos[1]["fit"];
    ASSERT_EQ(fit.size(), 3u);
    EXPECT_EQ(fit[0], slot(FITTING_NINGUNO, 0, 0));
    EXPECT_EQ(fit[2], slot("Codo 45°", 0.4, 0));

    removeTramoCinetico(*calc, 0);
    EXPECT_EQ(calc->STATE_CIN.tramos.size(), 1u);
}

TEST_F(Cinetico, EntrySaveOpenAndClear)
{
    calc->STATE_CIN.tramos = Json::array({tramoC("PPR 40mm", 32.6, 10, 1, nullptr, sinFittings())});
    calc->navGo("cinetico", "ap");
    EXPECT_EQ(text("cc-qmp-af-c"), "88.98");
    // Chile pre-fills a start pressure of 14 mca: 14 − 0.987064 − 1, with the Gastos QMP 88.98.
    EXPECT_EQ(text("cin-pres-min-r"), "12.013");
    const Json file = buildSnapshot(*calc);

    test::FakeServices other;
    auto opened = makeCalculadora(other.services());
    opened->start({});
    ASSERT_TRUE(applySnapshot(*opened, file).applied);
    EXPECT_EQ(opened->fields().text("cin-pres-min-r"), "12.013");
    EXPECT_EQ(opened->STATE_CIN.tramos, calc->STATE_CIN.tramos);

    calc->openClear("cinetico");
    calc->answerClear(true);
    EXPECT_TRUE(calc->STATE_CIN.tramos.empty());
    EXPECT_EQ(text("cin-perd-total"), NOT_COMPUTED);
    EXPECT_EQ(calc->fields().level("cin-pres-min-r"), Level::None);
}
