/*
 * Checks the fire-protection module's two calculations: NCh 935 cabinet sizing and NFPA 13
 * sprinkler sizing. Tests type inputs into named fields, run the gabinetes, rociadores or calcular
 * action, and read the formatted output fields and result tables. The fixture finds a result table
 * by name anywhere in the module's block tree and flattens each row to a pipe-joined string.
 * escribir fails the test at the first field that typed rejects. Each case calls SetUp first so
 * defaults are back; the last tests cover missing inputs, clearing and report sections.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "calculator/modules/safety/rci.h"
#include "calculator/modules/safety/rci_reporte.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;
using namespace cx::rci;

namespace {

using Entradas = std::vector<std::pair<const char*, const char*>>;

struct Rci : test::CalculatorTest {
    const ResultTableBlock* tabla(const std::vector<BlockDecl>& blocks, const std::string& name) const
    {
        for (const BlockDecl& b : blocks) {
            // Depth-first like the NCh 2485 helper: own content before children, first table with
            // the name wins.
            if (const auto* t = std::get_if<ResultTableBlock>(&b.content); t && t->name == name)
                return t;
            if (const ResultTableBlock* t = tabla(b.children, name))
                return t;
        }
        return nullptr;
    }
    // Each row of a result table as its cells joined by "|".
    std::vector<std::string> filas(const std::string& name)
    {
        const ResultTableBlock* t = tabla(calc->module("rci")->blocks, name);
        // EXPECT instead of ASSERT lets a missing table yield an empty list, so the caller's
        // comparison still runs and reports.
        EXPECT_NE(t, nullptr) << name;
        std::vector<std::string> out;
        if (t)
            for (const ResultRow& r : t->rows(*calc)) {
                std::string fila;
                for (const ResultCell& c : r.cells)
                    fila += (fila.empty() ? "" : "|") + c.text;
                out.push_back(fila);
            }
        return out;
    }
    void escribir(const Entradas& entradas)
    {
        for (const auto& [id, v] : entradas)
            ASSERT_TRUE(calc->typed(id, v)) << id;
    }
};

}  // namespace

// NCh 935: a cabinet covers π(0.75 L)²/2; 250 L/min each, 2 together (3 in industry);
// H = h + hf + 8 + 5 + P mín.; P = ρgQH/η × 1.25; tank 30 min, +20 %.
TEST_F(Rci, CabinetSizing)
{
    struct Case {
        Entradas set;
        const char *total, *piso, *q, *h, *pot, *jockey, *diam, *vel, *vmin;
    };
    // Default case: 9.81 × 500/60000 × 70 / 0.7 × 1.25 = 10.22 kW, and × 1.341 = 13.70 HP. The
    // jockey pump is a tenth of that, 1.02 kW. 500 L/min in the 63.5 mm bore runs at 2.63 m/s. The
    // shown minimum volume, 500 × 30 = 15 m³, is taken before the 20 %.
    const Case cases[] = {
        {{}, "5", "1 por piso", "500 (2 simult.)", "70.0", "10.22 kW (13.70 HP)", "1.02 kW", "65 mm", "2.63 m/s",
            "Vol. mínimo: 15.0 m³"},
        {{{"gab-ocupacion", "industrial"}}, "5", "1 por piso", "750 (3 simult.)", "70.0", "15.33 kW (20.56 HP)",
            "1.53 kW", "80 mm", "2.49 m/s", "Vol. mínimo: 22.5 m³"},
        // 10 000 m² a floor: 13 cabinets, 26 running together feed the main pipe, Table 3 asks 150 mm.
        {{{"gab-sup", "20000"}, {"gab-pisos", "2"}}, "26", "13 por piso", "500 (2 simult.)", "70.0",
            "10.22 kW (13.70 HP)", "1.02 kW", "150 mm", "0.45 m/s", "Vol. mínimo: 15.0 m³"},
        // A typed 0 takes the default: 10 mca of losses, 35 mca at the cabinet, 30 m of hose.
        {{{"gab-sup", "2000"}, {"gab-hf-red", "0"}, {"gab-pmin", "0"}, {"gab-long-mang", "0"}, {"gab-pisos", ""}}, "3",
            "3 por piso", "500 (2 simult.)", "70.0", "10.22 kW (13.70 HP)", "1.02 kW", "80 mm", "1.66 m/s",
            "Vol. mínimo: 15.0 m³"},
    };
    // With 30 m of hose a cabinet covers π × 22.5² / 2 ≈ 795 m². So 10 000 m² a floor needs 13,
    // and 2000 m² with a blank floor count gives 3 per floor and 3 in all, which means a blank
    // count is taken as one floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q + std::string(" ") + c.total);
        SetUp();
        escribir(c.set);
        calc->run("rci", "gabinetes");
        EXPECT_EQ(text("gab-n-total"), c.total);
        EXPECT_EQ(text("gab-n-piso"), c.piso);
        EXPECT_EQ(text("gab-q-dis"), c.q);
        EXPECT_EQ(text("gab-hmt"), c.h);
        EXPECT_EQ(text("gab-pot"), c.pot);
        EXPECT_EQ(text("gab-pot-jock"), c.jockey);
        EXPECT_EQ(text("gab-diam-red"), c.diam);
        // The 150 mm main runs at 0.45 m/s because the velocity uses the 500 L/min of two cabinets
        // in use, not the 26 that size the pipe.
        EXPECT_EQ(text("gab-vel-red"), c.vel);
        EXPECT_EQ(text("gab-est-vmin"), c.vmin);
        EXPECT_TRUE(calc->fields().visible("gab-estanque-box"));
        EXPECT_EQ(calc->toastText(), "✓ Cálculo de gabinetes completado");
    }
}

// Every stretch takes at least Table 3's pipe for the cabinets it feeds and keeps 3.5 m/s; the
// main pipe shown is the first stretch, and the riser carries the cabinets that run together.
TEST_F(Rci, StretchTableAgreesWithTheMainPipe)
{
    struct Case {
        Entradas set;
        std::vector<std::string> filas;
    };
    // Cells are stretch, cabinets, flow, nominal and inner diameter, velocity and status. Only the
    // two main stretches change with occupancy and building size; the floor branch and the cabinet
    // drop stay the same.
    const Case cases[] = {
        {{},
            {"Acometida principal|2|500|65|63.5|2.63|✓ OK", "Bajante principal|2|500|65|63.5|2.63|✓ OK",
                "Ramal piso (2 gab.)|2|500|65|63.5|2.63|✓ OK", "Derivación gabinete|1|250|50|50.8|2.06|✓ OK"}},
        {{{"gab-ocupacion", "industrial"}},
            {"Acometida principal|3|750|80|80|2.49|✓ OK", "Bajante principal|3|750|80|80|2.49|✓ OK",
                "Ramal piso (2 gab.)|2|500|65|63.5|2.63|✓ OK", "Derivación gabinete|1|250|50|50.8|2.06|✓ OK"}},
        {{{"gab-sup", "20000"}, {"gab-pisos", "2"}},
            {"Acometida principal|26|500|150|154.1|0.45|✓ OK", "Bajante principal|26|500|150|154.1|0.45|✓ OK",
                "Ramal piso (2 gab.)|2|500|65|63.5|2.63|✓ OK", "Derivación gabinete|1|250|50|50.8|2.06|✓ OK"}},
    };
    for (const Case& c : cases) {
        SetUp();
        escribir(c.set);
        // Before the action runs, the stretch table has no rows.
        EXPECT_TRUE(filas("gab-tramos-tbody").empty());
        calc->run("rci", "gabinetes");
        EXPECT_EQ(filas("gab-tramos-tbody"), c.filas);
        const std::string acometida = filas("gab-tramos-tbody").front();
        // The first four characters of the panel velocity, such as "2.63" or "0.45", must appear
        // as a whole cell of the first stretch, so table and panel agree.
        EXPECT_NE(acometida.find("|" + text("gab-vel-red").substr(0, 4) + "|"), std::string::npos);
    }
}

// NFPA 13 area–density, recomputed here from the formulas: q = d·s², Q = d·A_op,
// P = max((q/K)², 0.52 bar), H = h + hf + 10.2 P + 10, reserve Q·t.
TEST_F(Rci, SprinklerSizing)
{
    struct Case {
        Entradas set;
        double densidad, areaOp, sep, k, hDesf, hf;
        int duracion;
        const char *total, *simult, *diam;
    };
    // Sprinklers in use = area of operation / s², rounded up: 139/9 = 15.4 gives 16, 372/9 = 41.3
    // gives 42 and 232/16 = 14.5 gives 15.
    const Case cases[] = {
        {{}, 4.1, 139, 3.0, 80, 10, 15, 60, "56", "16 roc.", "65 mm"},
        {{{"roc-riesgo", "EH2"}, {"roc-densidad", "12.2"}}, 12.2, 372, 3.0, 80, 10, 15, 90, "56", "42 roc.", "200 mm"},
        {{{"roc-riesgo", "LH"}, {"roc-tipo", "ESFR"}, {"roc-h-desf", "20"}}, 2.04, 139, 3.0, 202, 20, 15, 30, "56",
            "16 roc.", "50 mm"},
        {{{"roc-riesgo", "EH1"}, {"roc-tipo", "especial"}, {"roc-sep", "4"}}, 8.15, 232, 4.0, 115, 10, 15, 90, "32",
            "15 roc.", "150 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simult);
        SetUp();
        escribir(c.set);
        calc->run("rci", "rociadores");
        // The expectations are rebuilt from the formulas and pass through fixed, so each case
        // checks formula and rounding together. Dividing by 60000 turns L/min and watts into m³/s
        // and kW for water.
        const double q = c.densidad * c.sep * c.sep;
        const double qTotal = c.densidad * c.areaOp;
        const double p = std::max(std::pow(q / c.k, 2), 0.52);
        const double h = c.hDesf + c.hf + p * 10.2 + 10;
        const double kw = 9.81 * qTotal / 60000 * h / 0.7 * 1.25;
        EXPECT_EQ(text("roc-n-total"), c.total);
        EXPECT_EQ(text("roc-n-simult"), c.simult);
        EXPECT_EQ(text("roc-q-dis"), fixed(qTotal, 1));
        EXPECT_EQ(text("roc-pres-roc"), fixed(p, 2) + " bar (" + fixed(p * 10.2, 1) + " mca)");
        EXPECT_EQ(text("roc-hmt"), fixed(h, 1));
        EXPECT_EQ(text("roc-pot"), fixed(kw, 2) + " kW (" + fixed(kw * 1.341, 2) + " HP)");
        EXPECT_EQ(text("roc-diam-col"), c.diam);
        EXPECT_EQ(text("roc-reserva"), fixed(qTotal * c.duracion / 1000, 1));
    }
    // The default project: (36.9/80)² = 0.21 bar is raised to the minimum.
    SetUp();
    calc->run("rci", "rociadores");
    // 5.3 mca is 0.52 × 10.2, and the head 40.3 = 10 + 15 + 5.3 + 10. 569.9 L/min at that head
    // gives 6.71 kW. The pressure note appears because the minimum was applied.
    EXPECT_EQ(text("roc-pres-roc"), "0.52 bar (5.3 mca)");
    EXPECT_EQ(text("roc-hmt"), "40.3");
    EXPECT_EQ(text("roc-pot"), "6.71 kW (8.99 HP)");
    EXPECT_TRUE(calc->fields().visible("roc-pres-nota"));
    EXPECT_EQ(text("roc-sistema-txt"), "Ordinario G1 (OH1) — 16 rociadores simultáneos");
    EXPECT_EQ(text("roc-sistema-sub"), "Densidad: 4.1 L/min/m² · Área op.: 139 m² · Duración: 60 min");
}

// Branches of at most 4 sprinklers, at most 6 listed; Hazen–Williams C = 150 over 5 m.
TEST_F(Rci, BranchTable)
{
    struct Case {
        const char* areaOp;
        std::vector<std::string> filas;
    };
    // A full branch carries 4 × 36.9 = 147.6 L/min in 40 mm.
    const std::string lleno = "|4|147.6|40|1.96|0.47|✓ OK";
    // 162/9 = 18 sprinklers make four branches of 4 and a fifth of 2 at 73.8. 300/9 rounds up to
    // 34, yet the table stops at six rows.
    const Case cases[] = {
        {"139", {"Ramal 1" + lleno, "Ramal 2" + lleno, "Ramal 3" + lleno, "Ramal 4" + lleno}},
        {"162",
            {"Ramal 1" + lleno, "Ramal 2" + lleno, "Ramal 3" + lleno, "Ramal 4" + lleno,
                "Ramal 5|2|73.8|25|2.51|1.29|✓ OK"}},
        {"300",
            {"Ramal 1" + lleno, "Ramal 2" + lleno, "Ramal 3" + lleno, "Ramal 4" + lleno, "Ramal 5" + lleno,
                "Ramal 6" + lleno}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaOp);
        SetUp();
        EXPECT_TRUE(filas("roc-ramales-tbody").empty());
        calc->typed("roc-area-op", c.areaOp);
        calc->run("rci", "rociadores");
        EXPECT_EQ(filas("roc-ramales-tbody"), c.filas);
    }
}

// Beyond the largest listed pipe the panel says so in red; it never falls back to a size.
TEST_F(Rci, NoListedDiameterIsSaidSo)
{
    // EH2 at 4.6 m: a branch of 4 carries 1032.6 L/min; 20 L/min/m² over 372 m² is 7440 L/min.
    escribir({{"roc-riesgo", "EH2"}, {"roc-sep", "4.6"}, {"roc-densidad", "20"}});
    calc->run("rci", "rociadores");
    EXPECT_EQ(text("roc-diam-col"), "ningún diámetro cumple");
    // Besides the text, the field takes the Red level.
    EXPECT_EQ(calc->fields().level("roc-diam-col"), Level::Red);
    // 18 simultaneous: four full branches beyond every listed pipe, a fifth of 2 in 80 mm.
    const std::string sinTubo = "|4|1692.8|—|—|—|✗ ningún diámetro cumple";
    // Each branch carries 4 × 20 × 4.6² = 4 × 423.2 = 1692.8 L/min. 372/21.16 = 17.6 rounds up to
    // 18 sprinklers, leaving the fifth branch with 2, at 846.4 L/min.
    EXPECT_EQ(filas("roc-ramales-tbody"),
        (std::vector<std::string>{"Ramal 1" + sinTubo, "Ramal 2" + sinTubo, "Ramal 3" + sinTubo, "Ramal 4" + sinTubo,
            "Ramal 5|2|846.4|80|2.81|0.41|✓ OK"}));
}

TEST_F(Rci, HazardClassCopiesItsBasisWithoutRecomputing)
{
    calc->run("rci", "rociadores");
    // Choosing the class copies its density and area into the fields and the reference line at
    // once. roc-q-dis still shows 569.9 from the earlier run until rociadores runs again.
    calc->typed("roc-riesgo", "EH1");
    EXPECT_EQ(text("roc-densidad"), "8.15");
    EXPECT_EQ(text("roc-area-op"), "232");
    EXPECT_EQ(text("roc-densidad-ref"), "Extra G1 (EH1): 8.15 L/min/m² — Área operación: 232 m²");
    EXPECT_EQ(text("roc-q-dis"), "569.9");
}

TEST_F(Rci, MissingSurfaceOrAreaStops)
{
    struct Case {
        const char *id, *valor, *accion, *toast, *resultado;
    };
    // An empty or zero surface and a missing area stop the action. An unparseable floor count
    // names its field in the toast. In every case the output stays "—".
    const Case cases[] = {
        {"gab-sup", "", "gabinetes", "Ingrese la superficie del edificio", "gab-n-total"},
        {"gab-sup", "0", "gabinetes", "Ingrese la superficie del edificio", "gab-n-total"},
        {"roc-area", "", "rociadores", "Ingrese el área a proteger", "roc-n-total"},
        {"gab-pisos", "abc", "gabinetes", "\"N° de pisos\" no es un número válido", "gab-n-total"},
    };
    for (const Case& c : cases) {
        SetUp();
        calc->typed(c.id, c.valor);
        calc->run("rci", c.accion);
        EXPECT_EQ(calc->toastText(), c.toast);
        EXPECT_EQ(text(c.resultado), "—");
    }
}

TEST_F(Rci, CalcularComputesBothAndClearPutsEverythingBack)
{
    // calcular runs both calculations on the defaults: 5 cabinets and 56 sprinklers.
    calc->run("rci", "calcular");
    EXPECT_EQ(text("gab-n-total"), "5");
    EXPECT_EQ(text("roc-n-total"), "56");
    EXPECT_EQ(calc->toastText(), "✓ Cálculo de gabinetes y rociadores completado");
    calc->openClear("rci");
    calc->answerClear(true);
    // Clearing puts "—" back in every output, hides the boxes and the pressure note, empties both
    // tables, and restores inputs to their defaults, such as 1000 for the surface.
    for (const char* id : {"gab-n-total", "gab-pot", "gab-diam-red", "roc-n-total", "roc-pres-roc", "roc-reserva"})
        EXPECT_EQ(text(id), "—") << id;
    for (const char* id : {"gab-estanque-box", "gab-bomba-box", "roc-resultado-box", "roc-pres-nota"})
        EXPECT_FALSE(calc->fields().visible(id)) << id;
    EXPECT_TRUE(filas("gab-tramos-tbody").empty());
    EXPECT_TRUE(filas("roc-ramales-tbody").empty());
    EXPECT_EQ(text("gab-sup"), "1000");
}

TEST_F(Rci, ReportSections)
{
    // Before any calculation the preview has no section at all, while print mode has exactly one
    // after calcular.
    EXPECT_TRUE(rciReporte(*calc, report::Target::Preview).empty());
    calc->run("rci", "calcular");
    const auto print = rciReporte(*calc, report::Target::Print);
    ASSERT_EQ(print.size(), 1u);
    bool potencia = false;
    for (const report::Block& b : print[0].blocks)
        for (const report::Tile& t : b.tiles)
            potencia = potencia || (t.label == "Potencia principal" && t.value == "10.22 kW (13.70 HP)");
    EXPECT_TRUE(potencia);
    const auto previa = rciReporte(*calc, report::Target::Preview);
    ASSERT_EQ(previa.size(), 1u);
    bool fila = false;
    for (const report::Block& b : previa[0].blocks)
        for (const auto& r : b.rows)
            fila = fila
                || r
                    == std::vector<std::string>{
                        "Rociadores NFPA 13", "56", "569.9", "40.3", "6.71 kW (8.99 HP)", "65 mm"};
    EXPECT_TRUE(fila);
}
