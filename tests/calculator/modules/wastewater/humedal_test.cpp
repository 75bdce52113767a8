#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/modules/wastewater/humedal.h"
#include "calculator/modules/wastewater/humedal_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::humedal;

namespace {

struct Humedal : test::CalculatorTest {
    std::vector<std::string> filas()
    {
        std::vector<std::string> out;
        for (const FilaVerificacion& f : ultimaVerificacion(*calc))
            out.push_back(f.parametro + "|" + f.efluente + "|" + (f.cumple ? "✅" : "❌"));
        return out;
    }
};

}  // namespace

// Q = hab × dot × ret / 10⁵; k_T = k₂₀ θ^(T−20); TRH = ln(Co/Ce)/k_T; As = Q ln(Co/Ce)/(k_T h n);
// W = √(As/(L:W)); Ac = Q/(Ks/FS × S/100); v = Q/(Ac n); gravel = L W h (1 − n).
TEST_F(Humedal, SizingTable)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        const char *qmed, *kt, *trh, *area, *largo, *ancho, *vol, *co, *asec, *vflujo, *grava;
    };
    const Case cases[] = {
        {{}, "2.40", "0.8250", "1.76", "20.2", "7.78", "2.59", "12.10", "17.86", "0.14", "47.62", "7.9"},
        {{{"hum-temp", "10"}}, "2.40", "0.6165", "2.36", "27.0", "9.00", "3.00", "16.19", "13.34", "0.14", "47.62",
            "10.5"},
        {{{"hum-hab", "50"}}, "6.00", "0.8250", "1.76", "50.4", "12.30", "4.10", "30.24", "17.86", "0.36", "47.62",
            "19.7"},
        // Coarse rock: more porosity, a smaller bed and a far larger conductivity.
        {{{"hum-medio", "roca"}}, "2.40", "0.8250", "1.76", "15.7", "6.86", "2.29", "9.41", "22.96", "0.01", "740.74",
            "5.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        SetUp();
        for (const auto& [id, v] : c.set)
            calc->typed(id, v);
        calcHumedal(*calc);
        EXPECT_EQ(text("hum-r-qmed"), c.qmed);
        EXPECT_EQ(text("hum-r-kt"), c.kt);
        EXPECT_EQ(text("hum-r-trh"), c.trh);
        EXPECT_EQ(text("hum-r-area"), c.area);
        EXPECT_EQ(text("hum-r-largo"), c.largo);
        EXPECT_EQ(text("hum-r-ancho"), c.ancho);
        EXPECT_EQ(text("hum-r-vol"), c.vol);
        EXPECT_EQ(text("hum-r-co"), c.co);
        EXPECT_EQ(text("hum-r-asec"), c.asec);
        EXPECT_EQ(text("hum-r-vflujo"), c.vflujo);
        EXPECT_EQ(text("hum-r-volgrava"), c.grava);
    }
}

TEST_F(Humedal, InitialValuesAndVerification)
{
    calcHumedal(*calc);
    const std::pair<const char*, const char*> esperados[] = {{"hum-r-qmax", "6.00"}, {"hum-r-qls", "0.0278"},
        {"hum-r-efic", "76.7 %"}, {"hum-r-ks", "5000"}, {"hum-r-n", "0.35"}, {"hum-r-raiz", "0.40"},
        {"hum-r-ks-eff", "1667"}, {"hum-r-grad", "1.00 %"}, {"hum-r-area-pe", "1.0"}, {"hum-r-prof", "0.60"},
        {"hum-r-ch", "0.1190"}};
    for (const auto& [id, v] : esperados)
        EXPECT_EQ(text(id), v) << id;
    EXPECT_EQ(filas(),
        (std::vector<std::string>{"DBO₅ (mg/L)|35.0|✅", "SST (mg/L)|16.0|✅", "N total (mg/L)|22.0|✅",
            "TRH (días)|1.8|❌", "Carga org. (g/m²·d)|17.9|❌", "Área/PE (m²/hab)|1.0|❌", "Vel. flujo (m/d)|47.6|❌"}));
    EXPECT_EQ(text("hum-verif-obs"), VEREDICTO_NO_CUMPLE);
    EXPECT_EQ(calc->fields().level("hum-verif-obs"), Level::Red);
    EXPECT_EQ(calc->fields().level("hum-r-trh"), Level::Red);
}

// Every row passes with a weak influent, a slow removal rate and coarse sand on a gentle slope:
// the verdict turns green. The area per inhabitant is checked against the 3-8 it shows, so 8.5
// fails although it is under 10.
TEST_F(Humedal, VerdictAndAreaRange)
{
    for (const auto& [id, v] : std::vector<std::pair<const char*, const char*>>{{"hum-dbo-afl", "60"},
             {"hum-dbo-efl", "20"}, {"hum-k20", "0.18"}, {"hum-medio", "arena"}, {"hum-pend", "0.5"}})
        calc->typed(id, v);
    const auto f = filas();
    ASSERT_EQ(f.size(), 7u);
    for (const std::string& fila : f)
        EXPECT_NE(fila.find("✅"), std::string::npos) << fila;
    EXPECT_EQ(text("hum-verif-obs"), VEREDICTO_CUMPLE);
    EXPECT_EQ(calc->fields().level("hum-verif-obs"), Level::Green);

    calc->typed("hum-k20", "0.108");
    EXPECT_EQ(text("hum-r-area-pe"), "8.5");
    EXPECT_EQ(filas()[5], "Área/PE (m²/hab)|8.5|❌");
    EXPECT_EQ(filas()[3], "TRH (días)|13.6|✅");
    EXPECT_EQ(text("hum-verif-obs"), VEREDICTO_NO_CUMPLE);
}

// Data that size no bed show "—" everywhere with the reason, no verification and no verdict;
// a typed value that is no number stops with its toast and keeps what was shown.
TEST_F(Humedal, DataThatSizeNoBed)
{
    const std::pair<const char*, const char*> casos[] = {{"hum-hab", "0"}, {"hum-dbo-efl", "150"},
        {"hum-dbo-efl", "200"}, {"hum-prof", ""}, {"hum-pend", "0"}, {"hum-fs-ks", "0"}, {"hum-dot", "0"}};
    for (const auto& [id, v] : casos) {
        SCOPED_TRACE(std::string(id) + "=" + v);
        SetUp();
        calcHumedal(*calc);
        ASSERT_EQ(text("hum-r-area"), "20.2");
        calc->typed(id, v);
        for (const char* r : {"hum-r-qmed", "hum-r-area", "hum-r-trh", "hum-r-vflujo", "hum-r-kt"})
            EXPECT_EQ(text(r), "—") << r;
        EXPECT_TRUE(calc->fields().visible("hum-aviso"));
        EXPECT_FALSE(text("hum-aviso").empty());
        EXPECT_FALSE(calc->fields().visible("hum-verif-obs"));
        EXPECT_TRUE(filas().empty());
        EXPECT_TRUE(humedalReporte(*calc, report::Target::Preview).empty());
    }
    SetUp();
    calcHumedal(*calc);
    calc->typed("hum-hab", "veinte");
    EXPECT_EQ(text("hum-r-area"), "20.2");
    EXPECT_NE(calc->toastText().find("no es un número válido"), std::string::npos);
}

TEST_F(Humedal, ReportSection)
{
    EXPECT_TRUE(humedalReporte(*calc, report::Target::Preview).empty());
    calcHumedal(*calc);
    const auto s = humedalReporte(*calc, report::Target::Print);
    ASSERT_EQ(s.size(), 1u);
    bool tabla = false;
    for (const report::Block& b : s[0].blocks)
        if (b.kind == report::Block::Kind::Table) {
            tabla = true;
            ASSERT_EQ(b.rows.size(), 7u);
            EXPECT_EQ(b.rows[3][2], "1.8");
            EXPECT_EQ(b.rows[3][5], "❌ NO CUMPLE");
        }
    EXPECT_TRUE(tabla);
    EXPECT_EQ(humedalReporte(*calc, report::Target::Preview).size(), 1u);
}
