#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/modules/hot_water/solar.h"
#include "calculator/modules/hot_water/solar_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::solar;

namespace {

struct TermoSolar : test::CalculatorTest {};

}  // namespace

// Dd = units × persons × allowance; E = Dd × ΔT × 4.186 / 3600; η = max(0.1, η₀ − a₁ (Tm − tAmb)/G)
// with G = rad × 1000 / 8; panels = ⌈E × share / (rad η) / panel area⌉; f = min(1, A rad η / E);
// V = ⌈A × ratio⌉; saving = f × E × 365 (what the sun covers of the demand); CO₂ = 0.42 × saving.
TEST_F(TermoSolar, SizingTable)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        const char *demanda, *energia, *frac, *paneles, *area, *vol, *ahorro, *co2, *cumple;
        const char* eta;
    };
    const Case cases[] = {
        {{}, "160", "6.51", "77.2 %", "1", "2.0", "120", "1834", "770", "✅ CUMPLE", "59.8%"},
        {{{"sol-zona", "5"}}, "160", "6.51", "73.6 %", "2", "4.0", "240", "1749", "735", "✅ CUMPLE", "42.8%"},
        {{{"sol-n-viv", "10"}}, "1600", "65.12", "61.7 %", "8", "16.0", "960", "14670", "6161", "✅ CUMPLE", "59.8%"},
        {{{"sol-zona", "4"}, {"sol-col-tipo", "tubos"}}, "160", "6.51", "63.4 %", "1", "2.0", "120", "1507", "633",
            "✅ CUMPLE", "59.0%"},
        // The sun could collect more than the demand: the saving is the whole demand, never more
        // (6.5116 kWh/día × 365).
        {{{"sol-zona", "1"}}, "160", "6.51", "100.0 %", "1", "2.0", "120", "2377", "998", "✅ CUMPLE", "67.4%"},
        // Sized for a wanted 30 %, zone 1 asks for 66 %: the sizing share is the form's, the check the
        // zone's.
        {{{"sol-zona", "1"}, {"sol-a-panel", "0.5"}, {"sol-f-solar", "30"}}, "160", "6.51", "56.9 %", "2", "1.0", "60",
            "1353", "568", "❌ NO CUMPLE", "67.4%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frac);
        test::FakeServices fake;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        calcSolar(*calc);
        for (const auto& [id, v] : c.set)
            calc->typed(id, v);
        const auto t = [&](const char* id) { return calc->fields().text(id); };
        EXPECT_EQ(t("sol-r-demanda"), c.demanda);
        EXPECT_EQ(t("sol-r-energia"), c.energia);
        EXPECT_EQ(t("sol-r-frac"), c.frac);
        EXPECT_EQ(t("sol-r-npaneles"), c.paneles);
        EXPECT_EQ(t("sol-r-area"), c.area);
        EXPECT_EQ(t("sol-r-vol"), c.vol);
        EXPECT_EQ(t("sol-r-ahorro"), c.ahorro);
        EXPECT_EQ(t("sol-r-co2"), c.co2);
        EXPECT_EQ(t("sol-r-cumple"), c.cumple);
        const auto filas = ultimaVerificacion(*calc);
        ASSERT_EQ(filas.size(), 7u);
        EXPECT_EQ(filas[2].valor, c.eta);
    }
}

TEST_F(TermoSolar, VerificationRows)
{
    calcSolar(*calc);
    std::vector<std::string> esperadas = {"Fracción solar|77.2%|≥ 51%|Ley 20.365|1",
        "Ratio Vol/Área|60 L/m²|40-100 L/m²|Ley 20.365|1", "Rendimiento colector|59.8%|> 30%|NCh 3096|1",
        "Inclinación|33°|lat±15°|NCh 3096|1", "Orientación|0° (Norte=0)|±45° Norte|NCh 3096|1",
        "T° acumulación|45°C|≥ 45°C|NCh 3096|1", "Demanda ACS|160 L/día|40 L/p/d|Ley 20.365 Art.4|1"};
    const auto leer = [&] {
        std::vector<std::string> out;
        for (const FilaVerificacion& f : ultimaVerificacion(*calc))
            out.push_back(f.parametro + "|" + f.valor + "|" + f.requisito + "|" + f.norma + "|" + (f.ok ? "1" : "0"));
        return out;
    };
    EXPECT_EQ(leer(), esperadas);

    calc->typed("sol-azim", "50");
    calc->typed("sol-dot", "30");
    esperadas[4] = "Orientación|50° (Norte=0)|±45° Norte|NCh 3096|0";
    esperadas[6] = "Demanda ACS|120 L/día|40 L/p/d|Ley 20.365 Art.4|0";
    const auto filas = leer();
    EXPECT_EQ(filas[4], esperadas[4]);
    EXPECT_EQ(filas[6], esperadas[6]);
    // A storage ratio beyond 100 L/m² fails its row and the compliance.
    calc->typed("sol-vol-ratio", "110");
    EXPECT_EQ(leer()[1], "Ratio Vol/Área|110 L/m²|40-100 L/m²|Ley 20.365|0");
    EXPECT_EQ(text("sol-r-cumple"), "❌ NO CUMPLE");
    EXPECT_EQ(calc->fields().level("sol-r-cumple"), Level::Red);
}

// No demand or no panel area: nothing to size, every result "—" and no verdict.
TEST_F(TermoSolar, NothingToSizeShowsDashes)
{
    for (const char* id : {"sol-n-per", "sol-a-panel", "sol-t-uso"}) {
        SCOPED_TRACE(id);
        calc->fields().reset(id);
        calcSolar(*calc);
        ASSERT_EQ(text("sol-r-npaneles"), "1");
        calc->typed(id, std::string(id) == "sol-t-uso" ? "10" : "");
        for (const char* r : {"sol-r-demanda", "sol-r-frac", "sol-r-npaneles", "sol-r-ahorro", "sol-r-cumple"})
            EXPECT_EQ(text(r), "—") << r;
        EXPECT_EQ(calc->fields().level("sol-r-cumple"), Level::None);
        EXPECT_TRUE(calc->fields().visible("sol-aviso"));
        EXPECT_TRUE(ultimaVerificacion(*calc).empty());
        calc->fields().reset(id);
    }
}

TEST_F(TermoSolar, ReportSection)
{
    EXPECT_TRUE(solarReporte(*calc, report::Target::Preview).empty());
    calcSolar(*calc);
    const auto s = solarReporte(*calc, report::Target::Print);
    ASSERT_EQ(s.size(), 1u);
    bool tabla = false;
    for (const report::Block& b : s[0].blocks)
        if (b.kind == report::Block::Kind::Table) {
            tabla = true;
            ASSERT_EQ(b.rows.size(), 7u);
            EXPECT_EQ(b.rows[0][1], "77.2%");
        }
    EXPECT_TRUE(tabla);
    EXPECT_EQ(solarReporte(*calc, report::Target::Preview).size(), 1u);
}
