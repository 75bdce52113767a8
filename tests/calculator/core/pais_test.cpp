/*
 * Checks how the chosen country shapes the calculator: table interpolation, the flow formulas for
 * Peru, Spain and Argentina, the three-colour limit levels, the minimum and initial pressures each
 * country prefills, and profile overrides fetched from the platform. Most tests first set the
 * country, pump and flush flags in the fake settings, then start a calculator and read its fields.
 * The last test builds the same building twice and compares every field: once computed in one
 * country and then switched, once computed directly in the target country.
 */
#include <gtest/gtest.h>

#include "calculator/core/pais.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/modules/water_supply/tramos.h"
#include "fake_services.h"

using namespace cx;

namespace {

// Returns a calculator already started with empty arguments, since the fields read by these tests
// are filled during start.
std::unique_ptr<Calculadora> started(test::FakeServices& fake)
{
    auto c = makeCalculadora(fake.services());
    c->start({});
    return c;
}

}  // namespace

// RNE IS.010 Anexo 3 tables; expected values by hand from the interpolation rule.
TEST(CxInterp, BelowInsideAbove)
{
    struct Case {
        double u, lps;
    };
    // Zero and negative units give 0; 2 and 3 give the same value; 600 lies past the last table
    // entry and still gives a value above the one at 500.
    const Case cases[] = {{0, 0}, {-1, 0}, {2, 0.12}, {3, 0.12}, {11, 0.36}, {500, 4.71}, {600, 5.405}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_NEAR(cxInterp(HUNTER_PE_TANQUE(), c.u), c.lps, 1e-12);
    }
    // Without the flag, 11 units read 0.36 L/s from the same table, and 0.36 × 60 gives 21.6
    // L/min.
    EXPECT_NEAR(qmpPeru(11, false), 21.6, 1e-9);
    // With the flag, 8 units fall halfway between two table values, so (0.94 + 0.12 × 0.5) × 60 =
    // 60 L/min.
    EXPECT_NEAR(qmpPeru(8, true), (0.94 + (1.06 - 0.94) * 0.5) * 60, 1e-9);
}

TEST(QmpMethods, SpainAndArgentina)
{
    // UNE 149201: 0.682 × 0.1^0.45 − 0.14 = 0.101983 L/s (computed independently).
    EXPECT_NEAR(qmpEspana(0.1), 0.1019827 * 60, 1e-5);
    EXPECT_EQ(qmpEspana(0.0001), 0);  // negative simultaneous flow counts 0
    EXPECT_EQ(qmpEspana(0), 0);
    EXPECT_EQ(qmpArgentina(0.5, 0, 3), 0);
    EXPECT_NEAR(qmpArgentina(0.5, 1, 4), 30, 1e-12);                  // one fixture: S × 60 whatever a
    // Five fixtures give Kc = 0.5, so 0.5 × 0.5 × 2 × 60 = 30, the same as the single-fixture case
    // above.
    EXPECT_NEAR(qmpArgentina(0.5, 5, 2), 0.5 * 0.5 * 2 * 60, 1e-12);  // Kc = 1/√4
}

TEST(CxSemLevel, Table)
{
    using O = std::optional<double>;
    struct Case {
        O val, min, max;
        Level level;
    };
    // A value past its limit is Red, a value close inside it is Amber, and one well inside is
    // Green; a missing value is None. A missing bound is not checked.
    const Case cases[] = {
        {2.9, O(), 3.0, Level::Amber},
        {3.1, O(), 3.0, Level::Red},
        {2.5, O(), 3.0, Level::Green},
        {0.65, 0.6, 2.0, Level::Amber},
        {0.59, 0.6, 2.0, Level::Red},
        {1.2, 0.6, 2.0, Level::Green},
        {O(), 0.6, 2.0, Level::None},
        {5.0, 4.0, O(), Level::Green},
        {4.05, 4.0, O(), Level::Amber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val.value_or(-1));
        EXPECT_EQ(cxSemLevel(c.val, c.min, c.max), c.level);
    }
}

TEST(Pais, MinimumPressureAndPrefill)
{
    struct Case {
        const char* pais;
        bool bomba, flux;
        const char* pmin;
        const char* pini;
    };
    // For Chile the pump raises the minimum from 4 to 7, and the flush flag leaves it unchanged.
    // The unknown code "xx" gets Chile's values.
    const Case cases[] = {
        {"cl", false, false, "4", "14"},
        {"cl", true, false, "7", "14"},
        {"cl", true, true, "7", "14"},
        {"co", false, true, "24.6", "20"},
        {"xx", false, false, "4", "14"},
        {"es", false, true, "15.3", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pais) + (c.bomba ? " bomba" : "") + (c.flux ? " flux" : ""));
        test::FakeServices fake;
        fake.settings.values[PAIS_KEY] = c.pais;
        fake.settings.values[BOMBA_KEY] = c.bomba ? "1" : "0";
        fake.settings.values[FLUX_KEY] = c.flux ? "1" : "0";
        auto calc = started(fake);
        EXPECT_EQ(calc->fields().text("p-minima"), c.pmin);
        // The kinetic module's minimum pressure is prefilled with the same value.
        EXPECT_EQ(calc->fields().text("cin-p-minima"), c.pmin);
        EXPECT_EQ(calc->fields().text("p-inicial"), c.pini);
    }
}

TEST(Pais, HunterLabelAndSwitchingKeepsInputs)
{
    test::FakeServices fake;
    auto calc = started(fake);
    calc->STATE.gastos.af = {{"Wc", "Inodoro corriente", 3, 10}, {"Lo", "Lavatorio", 2, 8}};
    calc->typed("globalProjectName", "Obra Lima");
    cxSetPais(*calc, "pe");
    EXPECT_EQ(fake.settings.values[PAIS_KEY], "pe");
    // Three Wc and two Lo count 11 units here, the same 21.6 L/min as qmpPeru(11, false).
    EXPECT_EQ(calc->fields().text("qmp-af"), "21.60");
    EXPECT_EQ(calc->fields().text("qmp-lbl-af"), "QMP (Hunter · RNE IS.010) · 11 UG");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Obra Lima");

    cxSetPais(*calc, "es");
    EXPECT_EQ(calc->fields().text("qmp-lbl-af"), "QMP (Simultaneidad · CTE DB-HS4) · 0.50 L/s");
    cxSetPais(*calc, "cl");
    EXPECT_EQ(calc->fields().text("qmp-lbl-af"), "QMP (NCh 2485)");
    // The instantaneous flow does not depend on the country: 3 × 10 + 2 × 8 = 46.
    EXPECT_EQ(calc->fields().text("qi-af"), "46.0");
}

TEST(Pais, RemoteOverridesAreValidatedWhole)
{
    test::FakeServices fake;
    fake.platform.answers["/api/calculadora/normas-pais"] = Result<Json>::success(Json::parse(R"({
      "paises": {
        "cl": {"pmin": 5, "norma": "RIDAA 2026"},
        "pe": {"pmin": "mucho"},
        "co": {"pmin": 15, "colorFavorito": "azul"},
        "uy": {"nombre": "Uruguay", "bandera": "🇺🇾", "pmin": 10, "vmax": 2.0, "validado": false},
        "py": {"bandera": "🇵🇾"}
      }})"));
    auto calc = started(fake);
    // The valid "cl" override replaces both the standard name and the prefilled minimum pressure.
    EXPECT_EQ(cxPerfil(*calc).norma, "RIDAA 2026");
    EXPECT_EQ(calc->fields().text("p-minima"), "5");
    for (const PerfilPais& p : calc->normasPais) {
        if (p.codigo == "pe") {
            EXPECT_EQ(p.pmin, 2);  // invalid override ignored whole
        }
        if (p.codigo == "co") {
            // An unknown member ("colorFavorito") also rejects the whole "co" override, so 14
            // stays.
            EXPECT_EQ(p.pmin, 14);
        }
    }
    // Eight profiles plus Uruguay. An added country keeps its own "validado": false.
    ASSERT_EQ(calc->normasPais.size(), 9u);  // Uruguay added; Paraguay lacks what checks need
    EXPECT_EQ(calc->normasPais.back().codigo, "uy");
    EXPECT_FALSE(calc->normasPais.back().validado);
}

namespace {

// A building in every module: the start-up fixtures, the meter, the service connection as its
// panel fills it, both head-loss chains on the Gastos flow, the pump and the tank, all computed.
void edificio(Calculadora& c)
{
    c.run("medidor", "calcular");
    c.navGo("arranque", "ap");
    c.run("arranque", "calcular");
    // Three fittings with K 0 and count 0, so the kinetic chain adds no local loss.
    const Json sinFittings = Json::array({{{"label", FITTING_NINGUNO}, {"K", 0}, {"cant", 0}},
        {{"label", FITTING_NINGUNO}, {"K", 0}, {"cant", 0}}, {{"label", FITTING_NINGUNO}, {"K", 0}, {"cant", 0}}});
    const Json tramo = {{"de", "N1"}, {"a", "N2"}, {"mat", "PPR 40mm"}, {"dint", 32.6}, {"familia", "ppr"}, {"qi", 0},
        {"qmpManual", nullptr}, {"pIniManual", nullptr}, {"lreal", 10}, {"alt", 3}};
    c.STATE.tramos = Json::array({tramo});
    Json tramoC = tramo;
    tramoC["fit"] = sinFittings;
    // The kinetic copy of the stretch is the only one that carries fittings.
    c.STATE_CIN.tramos = Json::array({tramoC});
    c.navGo("perdidas", "ap");
    c.run("perdidas", "calcular");
    c.navGo("cinetico", "ap");
    c.run("cinetico", "calcular");
    // The pump and tank get fixed typed inputs, so both calculators feed them the same values.
    c.typed("bom-hf", "2");
    c.typed("bom-q", "88.98");
    c.run("bomba", "calcular");
    c.typed("est-qmp", "88.98");
    c.run("estanque", "calcular");
}

}  // namespace

// After a country switch every computed field shows what the same building computed directly in
// the new country shows: the flows first, then the meter, the connection that reads the meter's
// QMP, the head losses, the pump and the tank.
TEST(Pais, SwitchComputesEveryModuleAgainInOrder)
{
    const std::pair<const char*, const char*> cases[] = {{"cl", "co"}, {"cl", "pe"}, {"pe", "ar"}};
    for (const auto& [desde, hacia] : cases) {
        SCOPED_TRACE(std::string(desde) + " → " + hacia);
        test::FakeServices fa;
        fa.settings.values[PAIS_KEY] = desde;
        auto cambiado = started(fa);
        edificio(*cambiado);
        const std::string qmpAntes = cambiado->fields().text("qmp-af");
        cxSetPais(*cambiado, hacia);

        test::FakeServices fb;
        fb.settings.values[PAIS_KEY] = hacia;
        auto directo = started(fb);
        edificio(*directo);

        // If both countries gave the same flow, the field comparison below would prove nothing
        // about recomputation.
        ASSERT_NE(directo->fields().text("qmp-af"), qmpAntes);  // the methods give different flows
        std::size_t computados = 0;
        // Every field of the directly computed calculator must exist in the switched one and match
        // its text, level and tooltip.
        for (const auto& [id, campo] : directo->fields().all()) {
            const Field* f = cambiado->fields().find(id);
            ASSERT_TRUE(f) << id;
            EXPECT_EQ(f->text, campo.text) << id;
            EXPECT_EQ(f->level, campo.level) << id;
            EXPECT_EQ(f->tooltip, campo.tooltip) << id;
            const FieldDecl* d = directo->fieldDecl(id);
            if (d && d->kind == FieldKind::Result && campo.text != NOT_COMPUTED)
                ++computados;
        }
        // Only results that were actually computed are counted. If everything were still
        // NOT_COMPUTED, both calculators would match anyway.
        EXPECT_GT(computados, 40u);
    }
}
