#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/modules/hot_water/acs.h"
#include "calculator/modules/hot_water/acs_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::acs;

namespace {

struct CalentadorACS : test::CalculatorTest {
    void contar(const char* tipo) { calc->typed("acs-tipo", tipo); }
    std::vector<std::string> modelos(std::vector<FilaCatalogo> filas, bool soloCompatibles)
    {
        std::vector<std::string> out;
        for (const FilaCatalogo& f : filas)
            if (!soloCompatibles || f.cumple == true)
                out.push_back(CALEFONES_CAT()[f.indice].modelo);
        return out;
    }
};

}  // namespace

// QI = 8 duchas + 5 lavatorios + 8 lavaplatos + 12 tinas; QMP = 1.7391 × QI^0.6891;
// P = QMP/60 × 4.186 × ΔT; the next commercial size, or a flag when the catalog or the market
// falls short.
TEST_F(CalentadorACS, GasHeaterByUseType)
{
    struct Case {
        const char* tipo;
        const char *tf, *tc;
        const char *qi, *qmp, *dt, *pot, *lmin, *mcap;
        Level nivel;
    };
    const Case cases[] = {
        {"viv2", "15", "45", "26.0", "16.42", "30", "34.4 kW", "20 L/min", "20 L/min", Level::Green},
        {"viv1", "15", "45", "21.0", "14.17", "30", "29.7 kW", "16 L/min", "16 L/min", Level::Green},
        {"custom", "15", "45", "0.0", "0.00", "30", "0.0 kW", "5 L/min", "5 L/min", Level::Green},
        // 24.33 L/min: beyond every commercial heater; flagged, never shown as 24.
        {"viv3", "15", "45", "46.0", "24.33", "30", "50.9 kW", "> 24 L/min",
            "Sin calefón comercial: requiere ≥ 24.33 L/min", Level::Red},
        // ΔT below zero is shown as computed.
        {"viv2", "50", "45", "26.0", "16.42", "-5", "-5.7 kW", "20 L/min", "20 L/min", Level::Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.tf);
        contar(c.tipo);
        calc->typed("acs-tf", c.tf);
        calc->typed("acs-tc", c.tc);
        calcACS(*calc);
        EXPECT_EQ(text("acs-r-qi"), c.qi);
        EXPECT_EQ(text("acs-r-qmp"), c.qmp);
        EXPECT_EQ(text("acs-r-dt"), c.dt);
        EXPECT_EQ(text("acs-m-pot"), c.pot);
        EXPECT_EQ(text("acs-r-lmin"), c.lmin);
        EXPECT_EQ(text("acs-m-cap"), c.mcap);
        EXPECT_EQ(text("acs-m-qmp"), std::string(c.qmp) + " L/min");
        EXPECT_EQ(text("acs-qi-display"), std::string(c.qi) + " L/min");
        EXPECT_EQ(calc->fields().level("acs-r-lmin"), c.nivel);
        EXPECT_EQ(calc->fields().visible("acs-cap-msg"), c.nivel != Level::Green);
    }
    EXPECT_EQ(calc->toastText(), "Calentador ACS calculado correctamente");
    EXPECT_EQ(text("acs-m-pc"), "1.5–3.0 (ver fabricante)");
}

TEST_F(CalentadorACS, HeaterBeyondTheCatalogIsFlaggedWithTheRequirement)
{
    // Five showers: QI 40, QMP 22.10 → 24 L/min exists on the market but not in the catalog (20).
    calc->typed("acs-tipo", "custom");
    calc->typed("acs-duchas", "5");
    calcACS(*calc);
    EXPECT_EQ(text("acs-r-qmp"), "22.10");
    EXPECT_EQ(text("acs-r-lmin"), "24 L/min");
    EXPECT_EQ(calc->fields().level("acs-r-lmin"), Level::Amber);
    EXPECT_EQ(calc->fields().level("acs-cap-msg"), Level::Amber);
    EXPECT_NE(text("acs-cap-msg").find("el mayor entrega 20 L/min para un QMP AC de 22.10 L/min"), std::string::npos);

    // viv3: 24.33 L/min is beyond the largest size: red, with what is missing.
    calc->typed("acs-tipo", "viv3");
    calcACS(*calc);
    EXPECT_EQ(calc->fields().level("acs-cap-msg"), Level::Red);
    EXPECT_NE(text("acs-cap-msg").find("el mayor entrega 24 L/min (faltan 0.33 L/min)"), std::string::npos);
    const auto req = capacidadRequerida(text("acs-m-cap"));
    ASSERT_TRUE(req);
    EXPECT_DOUBLE_EQ(*req, 24.33);
    EXPECT_TRUE(modelos(filtrarCalefones({}, req), true).empty());
}

TEST_F(CalentadorACS, CatalogOrderAndFilters)
{
    // 20 L/min: only the Rheem forced-draught model, first; then the rest by capacity.
    const auto filas = filtrarCalefones({}, 20.0);
    ASSERT_EQ(filas.size(), 24u);
    EXPECT_EQ(modelos(filas, true), std::vector<std::string>{"Calefón 20L Tiro Forc."});
    EXPECT_EQ(filas[0].cumple, true);
    EXPECT_STREQ(CALEFONES_CAT()[filas[1].indice].modelo, "HydroBase Smart C 5L");
    for (std::size_t i = 2; i < filas.size(); ++i)
        EXPECT_LE(CALEFONES_CAT()[filas[i - 1].indice].cap, CALEFONES_CAT()[filas[i].indice].cap);
    // Ties keep the catalog's order: the three 6 L/min models.
    std::vector<std::string> seis;
    for (const FilaCatalogo& f : filas)
        if (CALEFONES_CAT()[f.indice].cap == 6)
            seis.push_back(CALEFONES_CAT()[f.indice].modelo);
    EXPECT_EQ(seis, (std::vector<std::string>{"Calefón 6L GN", "Calefón 6L GLP", "CG-610GN"}));

    struct Filtro {
        FiltroCatalogo f;
        std::size_t n;
    };
    const Filtro filtros[] = {
        {{"", "GLP", "", false}, 17},  // the nine GLP/GN models pass too
        {{"", "GN", "", false}, 16}, {{"Eslabon", "GLP", "", false}, 3},
        {{"Junkers", "", "", true}, 0},  // none reaches 20 L/min
    };
    for (const Filtro& x : filtros)
        EXPECT_EQ(filtrarCalefones(x.f, 20.0).size(), x.n) << x.f.marca << " " << x.f.gas;

    // Without a calculation no model is judged.
    for (const FilaCatalogo& f : filtrarCalefones({}, capacidadRequerida("—")))
        EXPECT_FALSE(f.cumple);
    EXPECT_EQ(filtrarTermos({"", "", "Gas", false}, 80.0).size(), 2u);
    EXPECT_EQ(filtrarTermos({"Junkers", "", "", true}, 80.0).size(), 3u);
}

// Vb = n × d; Vfs = Vb × FS; Fm = (Tuso − Tf)/(Tacum − Tf); Veq = Vfs × Fm; the next commercial
// size; Pmin = C × 4.186 × (Tacum − Tf)/(h × 3600); element 1.5, 2.0 or 2.5 kW.
TEST_F(CalentadorACS, StorageHeater)
{
    struct Case {
        const char *n, *dot, *fs;
        const char *vbr, *vfs, *veq, *cap, *mcap, *pot, *trec, *kwh;
        Level nivel;
    };
    const Case cases[] = {
        {"4", "40", "0.70", "160", "112", "75 L", "80 L", "80 L", "1.5 kW", "2.8 h", "4.19 kWh/día", Level::Green},
        {"8", "40", "0.70", "320", "224", "149 L", "150 L", "150 L", "1.5 kW", "5.2 h", "7.85 kWh/día", Level::Green},
        // 300 L is sold, though not by the catalog's makers (at most 200 L).
        {"15", "40", "0.70", "600", "420", "280 L", "300 L", "300 L", "2.0 kW", "7.8 h", "15.70 kWh/día", Level::Amber},
        // 910 L is beyond the largest heater: the element is sized for the 910 L required, and
        // 2.5 kW needs 19.0 h against the 8 h available.
        {"30", "65", "0.70", "1950", "1365", "910 L", "> 500 L", "Sin termo comercial: requiere ≥ 910 L", "2.5 kW",
            "19.0 h", "47.62 kWh/día", Level::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        calc->typed("termo-n", c.n);
        calc->typed("termo-dot", c.dot);
        calc->typed("termo-fs", c.fs);
        EXPECT_EQ(text("termo-r-vbr"), c.vbr);
        EXPECT_EQ(text("termo-r-vfs"), c.vfs);
        EXPECT_EQ(text("termo-m-fm"), "0.67  (Fm = (Tuso-Tf)/(Tacum-Tf))");
        EXPECT_EQ(text("termo-m-veq"), c.veq);
        EXPECT_EQ(text("termo-r-cap"), c.cap);
        EXPECT_EQ(text("termo-m-cap"), c.mcap);
        EXPECT_EQ(text("termo-m-pot"), c.pot);
        EXPECT_EQ(text("termo-m-trec"), c.trec);
        EXPECT_EQ(text("termo-m-kwh"), c.kwh);
        EXPECT_EQ(calc->fields().level("termo-r-cap"), c.nivel);
    }
    EXPECT_NE(text("termo-cap-msg").find("La potencia mínima de 5.95 kW supera la mayor resistencia (2.5 kW)"),
        std::string::npos);

    // No persons: the previous results stay.
    calc->typed("termo-n", "");
    EXPECT_EQ(text("termo-r-vbr"), "1950");
}

TEST_F(CalentadorACS, StoragePresetsReplaceAllowanceFactorAndHint)
{
    calc->typed("termo-uso", "hotel");
    EXPECT_EQ(text("termo-dot"), "65");
    EXPECT_EQ(text("termo-fs"), "0.70");
    EXPECT_EQ(text("termo-dot-hint"), "Hotel: 50–80 L/cama/día");
    EXPECT_EQ(text("termo-r-vbr"), "260");  // 4 × 65, recalculated at once
    calc->typed("termo-uso", "rest");
    EXPECT_EQ(text("termo-fs"), "0.85");
}

// Showing the panel keeps the counts the user typed; the selector applies its preset; "🗑 Limpiar"
// brings back every initial value and "—".
TEST_F(CalentadorACS, EntryKeepsTypedCountsAndLimpiarResetsEverything)
{
    calc->navGo("acs", "ac");
    EXPECT_EQ(text("acs-lavatorios"), "2");  // the initial use type's preset
    EXPECT_EQ(text("acs-qi-display"), "26.0 L/min");
    calc->typed("acs-duchas", "3");
    EXPECT_EQ(text("acs-qi-display"), "42.0 L/min");
    calc->typed("acs-subtab", "termo");
    calc->navGo("gastos", "ap");
    calc->navGo("acs", "ac");
    EXPECT_EQ(text("acs-duchas"), "3");
    EXPECT_EQ(text("acs-subtab"), "calefon");

    calc->typed("acs-tipo", "hotel");
    EXPECT_EQ(text("acs-duchas"), "1");
    EXPECT_EQ(text("acs-lavaplatos"), "0");
    EXPECT_EQ(text("acs-tinas"), "1");

    calc->typed("acs-tf", "10");
    calc->typed("termo-n", "12");
    calcACS(*calc);
    ASSERT_NE(text("acs-r-qmp"), "—");
    calc->openClear("acs");
    calc->answerClear(true);
    for (const char* id : {"acs-tipo", "acs-duchas", "acs-lavatorios", "acs-tf", "termo-n", "termo-dot"})
        EXPECT_EQ(text(id), calc->fields().initial(id)) << id;
    for (const char* id : {"acs-r-qmp", "acs-r-lmin", "acs-m-cap", "termo-r-cap", "termo-m-kwh"}) {
        EXPECT_EQ(text(id), "—") << id;
        EXPECT_EQ(calc->fields().level(id), Level::None) << id;
    }
    EXPECT_EQ(text("acs-qi-display"), "26.0 L/min");  // the flow of the initial counts
}

TEST_F(CalentadorACS, ReportSections)
{
    calc->typed("acs-tipo", "viv2");
    calcACS(*calc);
    const auto previa = acsReporte(*calc, report::Target::Preview);
    ASSERT_EQ(previa.size(), 1u);
    std::vector<std::pair<std::string, std::string>> filas;
    for (const report::Block& b : previa[0].blocks)
        for (const report::KeyValue& kv : b.pairs)
            filas.emplace_back(kv.label, kv.value);
    const std::vector<std::pair<std::string, std::string>> esperadas = {
        {"Normativa:", "NCh 2485 §5.1 · RIDAA Art.52° · SEC Regl. Gas"},
        {"Tipo de uso:", "Vivienda 3–4 personas (2 baños)"},
        {"QMP AC (L/min):", "16.42"},
        {"Capacidad calefón adoptada:", "20 L/min"},
        {"Nota NCh 2485 §5.1:", "QI AC NO se suma al QI AF total"},
        {"N° personas:", "4"},
        {"Dotación ACS (L/p/día):", "40"},
        {"Capacidad termo adoptada:", "80 L"},
        {"Potencia resistencia (kW):", "1.5 kW"},
        {"Nota NCh 2485 §5.1:", "QI AC SÍ se suma al QI AF total"},
    };
    EXPECT_EQ(filas, esperadas);
    for (report::Target t : {report::Target::Print, report::Target::Word})
        EXPECT_EQ(acsReporte(*calc, t).size(), 1u);
}
