#include <gtest/gtest.h>

#include "calculator/modules/wastewater/peas.h"
#include "calculator/modules/wastewater/peas_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::peas;

namespace {

struct Peas : test::CalculatorTest {
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        calc->navGo("peas", "as");
    }
    void escribe(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        for (const auto& [id, v] : valores)
            ASSERT_TRUE(calc->typed(id, v)) << id;
    }
    void calcularTodo() { calc->run("peas", "calcular"); }
    std::vector<std::string> modelosCompatibles()
    {
        std::vector<std::string> out;
        for (const CatalogRow& r : catalogoBloque().rows(*calc))
            if (r.highlighted)
                out.push_back(r.cells[0].text);
        return out;
    }
};

}  // namespace

// Harmon with the population in thousands: H = 1 + 14 / (4 + √(P/1000)).
TEST(Harmon, PopulationInThousands)
{
    struct Case {
        double p, h;
    };
    const Case cases[] = {{175, 4.1686}, {1000, 3.8}, {10000, 2.9547}, {100000, 2.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(harmon(c.p), c.h, 5e-5) << c.p;
}

// The worked examples of the panel, each step reading the one before as shown.
TEST_F(Peas, WorkedExamplesThroughTheChain)
{
    struct Case {
        const char *nviv, *diam, *hasp;
        const char *pob, *h, *qmed, *qmax, *qmin, *qb;
        const char *vmin, *hutil, *htot, *tmin, *tmax, *tciclo, *narr, *badgePozo;
        const char *v, *hmt, *npsh;
        const char *ph, *pinst, *motor, *ns, *npshchk;
        const char *elS, *elI, *elIarr, *elSc, *elGen;
    };
    const Case cases[] = {
        // 50 dwellings × 3.5 = 175 inhabitants, 200 L, Cr 0.80, 15 %; well Ø 1.5 m.
        {"50", "1.5", "2.0", "175", "4.169", "0.373", "1.554", "0.186", "1.554 L/s", "0.932", "0.53 m", "1.33 m",
            "10.0", "83.5", "40.6", "1.5 arr/hora", "✗ AJUSTAR: T_ret_max > 30 min — riesgo septificación", "0.174",
            "13.05 mca", "7.49 m", "0.199 kW", "0.42 kW", "1.1 kW (1.5 HP)", "8 rpm", "7.49 ≥ 3.50 m — ✓ OK",
            "1.29 kVA", "2.0 A", "12.8 A (arranque directo)", "1.5 mm² (I_nom=2.0 A)", "1.6 kVA (× 1.25)"},
        // Submersible pump (h_asp 0): no suction loss, NPSH = P_atm − 0.24.
        {"50", "1.5", "0", "175", "4.169", "0.373", "1.554", "0.186", "1.554 L/s", "0.932", "0.53 m", "1.33 m", "10.0",
            "83.5", "40.6", "1.5 arr/hora", "✗ AJUSTAR: T_ret_max > 30 min — riesgo septificación", "0.174",
            "13.05 mca", "9.50 m", "0.199 kW", "0.42 kW", "1.1 kW (1.5 HP)", "8 rpm", "9.50 ≥ 3.50 m — ✓ OK",
            "1.29 kVA", "2.0 A", "12.8 A (arranque directo)", "1.5 mm² (I_nom=2.0 A)", "1.6 kVA (× 1.25)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nviv) + " viv, h_asp " + c.hasp);
        escribe({{"peas-nviv", c.nviv}, {"peas-diam-pozo", c.diam}, {"peas-hasp", c.hasp}});
        calcularTodo();
        EXPECT_EQ(calc->toastText(), "PEAS calculada completamente");
        EXPECT_EQ(text("peas-r-P"), c.pob);
        EXPECT_EQ(text("peas-r-H"), c.h);
        EXPECT_EQ(text("peas-r-Qmed"), c.qmed);
        EXPECT_EQ(text("peas-r-Qmax"), c.qmax);
        EXPECT_EQ(text("peas-r-Qmin"), c.qmin);
        EXPECT_EQ(text("peas-r-Qb"), c.qb);
        EXPECT_EQ(text("peas-r-Vmin"), c.vmin);
        EXPECT_EQ(text("peas-m-Hutil"), c.hutil);
        EXPECT_EQ(text("peas-m-Htot"), c.htot);
        EXPECT_EQ(text("peas-r-Tmin"), c.tmin);
        EXPECT_EQ(text("peas-r-Tmax"), c.tmax);
        EXPECT_EQ(text("peas-r-Tciclo"), c.tciclo);
        EXPECT_EQ(text("peas-m-Narr"), c.narr);
        EXPECT_EQ(text("peas-badge-pozo"), c.badgePozo);
        EXPECT_EQ(text("peas-r-Vimp"), c.v);
        EXPECT_EQ(text("peas-m-HMT"), c.hmt);
        EXPECT_EQ(text("peas-m-NPSHd"), c.npsh);
        EXPECT_EQ(text("peas-m-Ph"), c.ph);
        EXPECT_EQ(text("peas-m-Pinst"), c.pinst);
        EXPECT_EQ(text("peas-m-motor"), c.motor);
        EXPECT_EQ(text("peas-m-Ns"), c.ns);
        EXPECT_EQ(text("peas-m-NPSHchk"), c.npshchk);
        EXPECT_EQ(text("peas-el-S"), c.elS);
        EXPECT_EQ(text("peas-el-I"), c.elI);
        EXPECT_EQ(text("peas-el-Iarr"), c.elIarr);
        EXPECT_EQ(text("peas-el-Sc"), c.elSc);
        EXPECT_EQ(text("peas-el-Gen"), c.elGen);
    }
}

// The catalog marks a model compatible when Q nominal ≥ 0.8 × Q_b and HMT nominal ≥ 0.9 × HMT,
// compatible ones first, then by nominal flow.
TEST_F(Peas, CatalogMarksTheModelsThatCoverTheDesignPoint)
{
    EXPECT_TRUE(modelosCompatibles().empty());
    calcularTodo();
    EXPECT_EQ(modelosCompatibles(),
        (std::vector<std::string>{"SE2.100.200.4.52H", "Rexa UNI V06DA-223", "F8L-B AS", "Amarex KRT F 080",
            "N-3127 MT", "F10L-C AS", "N-3152 MT"}));
    escribe({{"peas-cat-compat", "1"}});
    EXPECT_EQ(catalogoBloque().rows(*calc).size(), 7u);
}

// A population of 0 stops "⚡ Calcular todo" with a message: no later step runs on flows that
// no longer match, nothing is "calculada completamente".
TEST_F(Peas, NoPopulationStopsTheChain)
{
    for (const char* pob : {"0", ""}) {
        SCOPED_TRACE(std::string("población «") + pob + "»");
        escribe({{"peas-pob", "175"}});
        calcularTodo();
        ASSERT_EQ(text("peas-r-Qb"), "1.554 L/s");
        escribe({{"peas-pob", pob}});
        // Typing leaves the shown flows as they were.
        EXPECT_EQ(text("peas-r-Qb"), "1.554 L/s");
        calcularTodo();
        EXPECT_EQ(calc->toastText(),
            "⚠ Cálculo incompleto: Ingrese la población (N° viviendas × densidad) para calcular los caudales");
        for (const char* id : {"peas-r-Qb", "peas-r-Vutil", "peas-m-HMT", "peas-m-Pinst", "peas-el-I"})
            EXPECT_EQ(text(id), "—") << id;
    }
}

// Showing the panel applies the project type's preset once; what the user typed afterwards
// stays, and choosing a type applies its preset again.
TEST_F(Peas, EntryKeepsWhatTheUserTyped)
{
    escribe({{"peas-dens", "4.2"}, {"peas-dot", "150"}});
    EXPECT_EQ(text("peas-pob"), "210");
    calc->navGo("fosa", "as");
    calc->navGo("peas", "as");
    EXPECT_EQ(text("peas-dens"), "4.2");
    EXPECT_EQ(text("peas-dot"), "150");
    EXPECT_EQ(text("peas-pob"), "210");
    escribe({{"peas-tipo-proy", "edif"}});
    EXPECT_EQ(text("peas-dens"), "2.8");
    EXPECT_EQ(text("peas-dot"), "220");
    EXPECT_EQ(text("peas-inf"), "10");
    EXPECT_EQ(text("peas-pob"), "140");
}

// "🗑 Limpiar" puts the inputs back to their initial values and every result to "—".
TEST_F(Peas, ClearResetsInputsAndResults)
{
    escribe({{"peas-nviv", "80"}, {"peas-hg", "12"}, {"peas-tension", "220"}, {"ck-peas-mem", "1"}});
    calcularTodo();
    ASSERT_NE(text("peas-r-HMT"), "—");
    calc->openClear("peas");
    calc->answerClear(true);
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
    EXPECT_EQ(text("peas-nviv"), "50");
    EXPECT_EQ(text("peas-hg"), "8.0");
    EXPECT_EQ(text("peas-tension"), "380");
    EXPECT_EQ(text("ck-peas-mem"), "");
    EXPECT_EQ(text(CAMPO_AVANCE), "0 / 20 ítems completados (0%)");
    for (const char* id : {"peas-r-P", "peas-r-Qb", "peas-r-Tmin", "peas-r-HMT", "peas-m-NPSHd", "peas-r-Pinst",
             "peas-m-motor", "peas-el-Sc"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_TRUE(filasImpulsion(*calc).empty());
}

// The memoria marks the minimum retention against NCh 2572's 10 min with the time the well gives.
TEST_F(Peas, MemoriaMarksTheRetentionItGets)
{
    struct Case {
        const char *tmin, *linea;
    };
    const Case cases[] = {
        {"10", "T_retención mín.: 10.0 min (NCh 2572: ≥ 10 min ✓)"},
        {"5", "T_retención mín.: 5.0 min (NCh 2572: ≥ 10 min ✗)"},
    };
    for (const Case& c : cases) {
        escribe({{"peas-tmin", c.tmin}});
        calcularTodo();
        EXPECT_NE(text(CAMPO_MEMORIA).find(c.linea), std::string::npos) << c.tmin;
        EXPECT_NE(text(CAMPO_MEMORIA).find("T_retención máx.: " + text("peas-r-Tmax") + " min (NCh 2572: ≤ 30 min ✗)"),
            std::string::npos);
    }
}

// The supply is sized on the adopted standard motor; a motor or conductor beyond its table is
// flagged, never taken as the table's largest.
TEST(Electrico, SizedOnTheMotorAndFlaggedBeyondTheTables)
{
    EXPECT_EQ(motorNormalizado(0.42), 1.1);
    EXPECT_EQ(motorNormalizado(15.01), 22);
    EXPECT_FALSE(motorNormalizado(22.01));
    struct Case {
        double motor, v, cosPhi;
        double s, i;
        std::optional<double> mm2;
    };
    const Case cases[] = {
        {1.1, 380, 0.85, 1.294, 1.966, 1.5},  // three-phase: I = P / (√3 · V · cos φ)
        {1.1, 220, 0.85, 1.294, 5.882, 1.5},  // single-phase: I = P / (V · cos φ)
        {15, 380, 0.85, 17.647, 26.812, 10}, {22, 220, 0.6, 36.667, 166.667, std::nullopt},  // beyond 125 A
    };
    for (const Case& c : cases) {
        const Electrico e = electrico(c.motor, c.v, c.cosPhi);
        EXPECT_NEAR(e.s, c.s, 1e-3) << c.motor;
        EXPECT_NEAR(e.i, c.i, 1e-3) << c.motor;
        EXPECT_NEAR(e.iArranque, 6.5 * c.i, 1e-2) << c.motor;
        EXPECT_EQ(e.seccion, c.mm2) << c.motor;
    }
}

TEST_F(Peas, MotorBeyondTheTableLeavesTheSupplyUnsized)
{
    escribe({{"peas-nviv", "5000"}});
    calcularTodo();
    EXPECT_EQ(text("peas-m-motor"), "—");
    EXPECT_EQ(calc->toastText(),
        "⚠ PEAS calculada sin sistema eléctrico: la potencia supera el mayor motor normalizado (22 kW)");
    EXPECT_EQ(calc->fields().level("peas-bomba-recom"), Level::Red);
    EXPECT_NE(
        text("peas-bomba-recom").find("supera el mayor motor normalizado de la tabla (22 kW)"), std::string::npos);
    for (const char* id : {"peas-el-P", "peas-el-I", "peas-el-Sc", "peas-el-Gen"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(calc->fields().level("peas-el-aviso"), Level::Red);
}

// The rising-main table compares every standard diameter; the chosen one stands out.
TEST_F(Peas, RisingMainTableOutlinesTheChosenDiameter)
{
    escribe({{"peas-nviv", "400"}, {"peas-dn-imp", "90"}});
    calcularTodo();
    const auto filas = filasImpulsion(*calc);
    ASSERT_EQ(filas.size(), 8u);
    int elegidas = 0;
    for (const ResultRow& r : filas) {
        const bool dn90 = r.cells[0].text == "DN 90 mm";
        elegidas += r.highlight == Tone::Amber;
        EXPECT_EQ(r.highlight == Tone::Amber, dn90);
        // The state agrees with the velocity as shown.
        const double v = std::stod(r.cells[2].text);
        EXPECT_EQ(r.cells[6].text == "✓ CUMPLE", v >= 0.6 && v <= 2.5) << r.cells[0].text;
    }
    EXPECT_EQ(elegidas, 1);
    EXPECT_EQ(text("peas-r-Vimp"), filas[2].cells[2].text);
}

// The checklist counts the twenty items and each group.
TEST_F(Peas, ChecklistCounter)
{
    escribe({{"ck-peas-mem", "1"}, {"ck-peas-plan", "1"}, {"ck-peas-tel", "1"}});
    EXPECT_EQ(text(CAMPO_AVANCE), "3 / 20 ítems completados (15%)");
    EXPECT_EQ(calc->fields().level(CAMPO_AVANCE), Level::Red);
    EXPECT_EQ(text(CAMPO_AVANCE_DOCS), "Documentos: 2/10");
    EXPECT_EQ(text(CAMPO_AVANCE_CRIT), "Criterios técnicos: 1/10");
    escribe({{"ck-peas-plan", ""}});
    EXPECT_EQ(text(CAMPO_AVANCE), "2 / 20 ítems completados (10%)");
}

// The preview carries a detailed section and a summary once the station is computed.
TEST_F(Peas, PreviewSections)
{
    calc->openClear("peas");
    calc->answerClear(true);
    EXPECT_EQ(peasReporte(*calc, report::Target::Preview).size(), 1u);
    EXPECT_TRUE(peasReporte(*calc, report::Target::Print).empty());
    calcularTodo();
    const auto s = peasReporte(*calc, report::Target::Preview);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].key, "peas");
    EXPECT_EQ(s[1].key, "peas");
}

// "📋 Copiar memoria" copies what "⚡ Calcular todo" wrote, or says how to copy it by hand.
TEST_F(Peas, CopyMemoria)
{
    calc->run("peas", "peasCopiar");
    EXPECT_TRUE(fake.prompt.copied.empty());
    calcularTodo();
    calc->run("peas", "peasCopiar");
    ASSERT_EQ(fake.prompt.copied.size(), 1u);
    EXPECT_EQ(fake.prompt.copied[0], text(CAMPO_MEMORIA));
    EXPECT_NE(fake.prompt.copied[0].find("Sección conductor: 1.5 mm² (I_nom=2.0 A)"), std::string::npos);
    EXPECT_EQ(calc->toastText(), "Memoria copiada");
    fake.prompt.copyWorks = false;
    calc->run("peas", "peasCopiar");
    EXPECT_EQ(calc->toastText(), "Use Ctrl+A y Ctrl+C en el texto");
}

// Water hammer on the chosen diameter: Tc = 2L/a, Joukowsky ΔP = V·a/g; a closing faster than
// Tc is a risk.
TEST_F(Peas, WaterHammerOnTheChosenDiameter)
{
    struct Case {
        const char *largo, *tv;
        const char* texto;
        Level nivel;
    };
    const Case cases[] = {
        {"100", "5",
            "Tc crítico (2L/a): 0.20 s | T_cierre válvula: 5 s\nSobrepresión ariete (Joukowski): ΔP = V×a/g = 17.7 "
            "mca\nEstado: ✓ T_cierre ≥ Tc — Cierre suave, riesgo reducido.",
            Level::Green},
        {"1000", "1",
            "Tc crítico (2L/a): 2.00 s | T_cierre válvula: 1 s\nSobrepresión ariete (Joukowski): ΔP = V×a/g = 17.7 "
            "mca\nEstado: ⚠ T_cierre < Tc — RIESGO GOLPE DE ARIETE. Usar válvula de alivio o cierre lento.",
            Level::Red},
    };
    for (const Case& c : cases) {
        escribe({{"peas-limp", c.largo}, {"peas-tv", c.tv}});
        calcularTodo();
        EXPECT_EQ(text("peas-ariete"), c.texto) << c.largo;
        EXPECT_EQ(calc->fields().level("peas-ariete"), c.nivel) << c.largo;
    }
    // At the default flow every standard diameter is below the self-cleansing velocity.
    for (const ResultRow& r : filasImpulsion(*calc))
        EXPECT_EQ(r.cells[5].text, "✗ Baja") << r.cells[0].text;
}
