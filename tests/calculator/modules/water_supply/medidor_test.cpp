#include <gtest/gtest.h>

#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::medidor;

namespace {

struct MedidorMAP : test::CalculatorTest {
    void sinUsos()
    {
        while (!calc->mapUsos.empty())
            delUsoRow(*calc, 0);
    }
};

}  // namespace

// MAP_TBL (RIDAA Anexo 4): the first row whose limit takes the value, the last when none does.
TEST(MapTbl, SizingByConsumptionAndFlow)
{
    struct Case {
        double litrosDia, qmp;
        std::size_t porDot, porQmp, proyectado;
    };
    const Case cases[] = {
        {0, 88.98, 0, 2, 2},     // 80 < 88.98 ≤ 117 → 25 mm; CMD 0 → 13 mm
        {9000, 0, 3, 0, 3},      // CMD 9 → 7 < 9 ≤ 20 → 38 mm
        {0, 5000, 0, 5, 5},      // above 4583 → the last row, 75 mm
        {3000, 50, 0, 0, 0},     // both limits taken exactly
        {3001, 50.01, 1, 1, 1},  // just above them
        {400000, 10, 5, 0, 5},   // CMD 400 beyond every row → the last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.litrosDia) + " L/d, " + std::to_string(c.qmp) + " L/min");
        const Dimensionamiento d = dimensionar(c.litrosDia, c.qmp);
        EXPECT_EQ(d.porDot, c.porDot);
        EXPECT_EQ(d.porQmp, c.porQmp);
        EXPECT_EQ(d.proyectado, c.proyectado);
    }
}

// Meter sizes are read as numbers: "125 mm" is DN 125 and "150 mm" DN 150, never DN 25 or DN 50.
TEST(MapTbl, DiametersAreMatchedAsNumbers)
{
    struct Case {
        const char* label;
        std::optional<int> mm;
    };
    const Case cases[] = {
        {"25 mm (1\")", 25},
        {"125 mm", 125},
        {"150 mm", 150},
        {"13 mm (½\")", 13},
        {"—", std::nullopt},
        {"", std::nullopt},
        {"DN 25", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(dnAdoptado(c.label), c.mm);
    }
    // No DN 25 meter is compatible with an adopted 125 mm, no DN 50 one with 150 mm.
    for (const char* adoptado : {"125 mm", "150 mm"}) {
        for (const FilaMedidor& f : filtrarMedidores({}, dnAdoptado(adoptado)))
            EXPECT_EQ(f.compat, Compat::No) << adoptado << " " << MEDIDORES_CATALOGO()[f.indice].modelo;
    }
}

TEST(MapCatalogo, FiltersAndOrder)
{
    ASSERT_EQ(MEDIDORES_CATALOGO().size(), 27u);
    // Without a computation compatibility is undetermined and the order is by DN, ties in catalog order.
    const auto todos = filtrarMedidores({}, std::nullopt);
    ASSERT_EQ(todos.size(), 27u);
    EXPECT_EQ(todos.front().compat, Compat::Indeterminada);
    for (std::size_t i = 1; i < todos.size(); ++i)
        EXPECT_LE(MEDIDORES_CATALOGO()[todos[i - 1].indice].dn, MEDIDORES_CATALOGO()[todos[i].indice].dn);

    // Adopted 25 mm: the five DN 25 meters first, in catalog order, then the rest by DN.
    const auto con25 = filtrarMedidores({}, 25);
    const char* primeros[] = {"620M 1\"", "V200 1\"", "Cyble 1\"", "MTKD-N 1\"", "CD-SD 1\""};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(con25[i].compat, Compat::Si);
        EXPECT_STREQ(MEDIDORES_CATALOGO()[con25[i].indice].modelo, primeros[i]);
    }
    EXPECT_EQ(con25[5].compat, Compat::No);
    EXPECT_EQ(MEDIDORES_CATALOGO()[con25[5].indice].dn, 13);

    EXPECT_EQ(filtrarMedidores({"", "", true}, 25).size(), 5u);
    // The maker filter is "contains"; the type filter is exact.
    EXPECT_EQ(filtrarMedidores({"Elster", "", false}, 25).size(), 5u);
    EXPECT_EQ(filtrarMedidores({"", "Ultrasonido", false}, 25).size(), 2u);
    EXPECT_EQ(filtrarMedidores({"Zenner", "Ultrasonido", true}, 38).size(), 1u);
    EXPECT_TRUE(filtrarMedidores({"Tavira", "", true}, 50).empty());
}

TEST(MapCatalogo, TechnicalSheet)
{
    const auto ficha = fichaMedidor(MEDIDORES_CATALOGO()[13]);  // Sensus 620M 1"
    ASSERT_EQ(ficha.size(), 12u);
    EXPECT_EQ(ficha[3].valor, "25 mm  /  1\"");
    // 3.5 m³/h × 1000 / 60 = 58.33 L/min
    EXPECT_EQ(ficha[4].valor, "3.5 m³/h  =  58.3 L/min");
    EXPECT_EQ(ficha[7].valor, "1.5 mca  (máx. 5 mca RIDAA)");
    EXPECT_EQ(ficha[8].valor, "16 bar");
}

TEST_F(MedidorMAP, StartsWithOneUsesRow)
{
    ASSERT_EQ(calc->mapUsos.size(), 1u);
    EXPECT_EQ(calc->mapUsos[0], Json({{"tipo", "150"}, {"dot", "150"}, {"n", "1"}}));
    EXPECT_EQ(text("map-result-sub"), "Pendiente de cálculo");
    // Adding the start-up row is not a change of the user's: no recovery copy is written over
    // the one the start-up offers back.
    fake.scheduler.advance(3000);
    EXPECT_FALSE(fake.settings.get(RECOVERY_KEY).has_value());
}

TEST_F(MedidorMAP, NoUsesAndTheStartUpGastos)
{
    sinUsos();
    calcMAP(*calc);
    EXPECT_EQ(text("map-qi-total"), "302.0");
    EXPECT_EQ(text("map-cmd"), "0.00");
    EXPECT_EQ(text("map-qmp-r"), "88.98");
    EXPECT_EQ(text("map-por-dot"), "✓ 13 mm (½\")");
    EXPECT_EQ(text("map-por-qmp"), "✓ 25 mm (1\")");
    EXPECT_EQ(text("map-result"), "25 mm (1\")");
    EXPECT_EQ(text("map-result-sub"), "CMD=0.00 m³/d · QMP=88.98 L/min");
    EXPECT_EQ(text("map-proyectado"), "25 mm (1\")");
    EXPECT_EQ(text("map-existente"), "");
    EXPECT_EQ(text("map-insuficiente"), "0");
}

TEST_F(MedidorMAP, UsesRowsDriveTheConsumption)
{
    syncUsoDot(*calc, 0, "450");  // Departamento — 450 L/hab/día
    setUsoN(*calc, 0, "20");
    EXPECT_EQ(calc->mapUsos[0], Json({{"tipo", "450"}, {"dot", "450"}, {"n", "20"}}));
    calcMAP(*calc);
    EXPECT_EQ(text("map-cmd"), "9.00");  // 450 × 20 = 9000 L/d
    EXPECT_EQ(text("map-por-dot"), "✓ 38 mm (1½\")");
    EXPECT_EQ(text("map-result"), "38 mm (1½\")");

    // "Otro…" keeps the allotment as typed; the other uses write theirs.
    syncUsoDot(*calc, 0, USO_CUSTOM);
    EXPECT_EQ(calc->mapUsos[0]["dot"], "450");
    setUsoDot(*calc, 0, "1000");
    addUsoRow(*calc);
    syncUsoDot(*calc, 1, "10");  // Áreas verdes, 1 m² default
    EXPECT_DOUBLE_EQ(volumenDiario(leerUsos(calc->mapUsos)), 1000 * 20 + 10 * 1);
    delUsoRow(*calc, 0);
    delUsoRow(*calc, 5);  // out of range: nothing
    ASSERT_EQ(calc->mapUsos.size(), 1u);
    EXPECT_EQ(calc->mapUsos[0]["tipo"], "10");
}

TEST_F(MedidorMAP, EditsKeepMembersTheyDoNotKnow)
{
    // A row from a file: numbers instead of texts and a member of a later version.
    calc->mapUsos = Json::array({{{"tipo", "80"}, {"dot", 80}, {"n", 4}, {"nota", "casa 1"}}});
    const Uso u = leerUso(calc->mapUsos[0]);
    EXPECT_EQ(u.dotTexto, "80");
    EXPECT_DOUBLE_EQ(totalUso(u), 320);
    setUsoN(*calc, 0, "5");
    EXPECT_EQ(calc->mapUsos[0]["nota"], "casa 1");
    EXPECT_EQ(calc->mapUsos[0]["n"], "5");
}

TEST_F(MedidorMAP, ExistingMeter)
{
    sinUsos();
    struct Case {
        const char* on;
        const char* diam;
        const char* mm;
        const char* adoptado;
        const char* detalle;
        Level nivel;
    };
    const Case cases[] = {
        // Projected 25 mm (QMP 88.98) against an existing 19 mm: insufficient, shown in red.
        {"1", "1", "", "19 mm (¾\")", "⚠ Proyectado 25 mm (1\") · Existente 19 mm (¾\") — INSUFICIENTE para el caudal",
            Level::Red},
        {"1", "3", "", "38 mm (1½\")", "Proyectado 25 mm (1\") · Existente 38 mm (1½\") — cumple", Level::None},
        {"1", "manual", "32", "32 mm", "Proyectado 25 mm (1\") · Existente 32 mm — cumple", Level::None},
        {"1", "manual", "20", "20 mm", "⚠ Proyectado 25 mm (1\") · Existente 20 mm — INSUFICIENTE para el caudal",
            Level::Red},
        // A typed size with a decimal comma is read whole and matched to the standard diameter.
        {"1", "manual", "12,7", "13 mm (½\")",
            "⚠ Proyectado 25 mm (1\") · Existente 13 mm (½\") — INSUFICIENTE para el caudal", Level::Red},
        {"1", "manual", "31,5", "31.5 mm", "Proyectado 25 mm (1\") · Existente 31.5 mm — cumple", Level::None},
        // Not ticked: the existing choice is ignored.
        {"0", "0", "", "25 mm (1\")", "CMD=0.00 m³/d · QMP=88.98 L/min", Level::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.diam) + " " + c.mm);
        calc->typed("map-exist-on", c.on);
        calc->typed("map-exist-diam", c.diam);
        calc->typed("map-exist-mm", c.mm);
        calcMAP(*calc);
        EXPECT_EQ(text("map-result"), c.adoptado);
        EXPECT_EQ(text("map-result-sub"), c.detalle);
        EXPECT_EQ(calc->fields().level("map-result"), c.nivel);
        EXPECT_EQ(text("map-insuficiente"), c.nivel == Level::Red ? "1" : "0");
    }
}

// A ticked existing meter without a size is not a meter: the projected one is adopted and the
// user is told what is missing.
TEST_F(MedidorMAP, ExistingMeterWithoutSize)
{
    sinUsos();
    calc->typed("map-exist-on", "1");
    calc->typed("map-exist-diam", "manual");
    calc->typed("map-exist-mm", "0");
    calcMAP(*calc);
    EXPECT_EQ(text("map-result"), "25 mm (1\")");
    EXPECT_EQ(text("map-existente"), "");
    EXPECT_EQ(calc->toastText(), "⚠ Indique el diámetro del medidor existente (mm); se adopta el proyectado");
}

TEST_F(MedidorMAP, ExistingFieldsShowWhenTicked)
{
    FieldStore& fs = calc->fields();
    EXPECT_FALSE(fs.visible("map-exist-diam"));
    calc->typed("map-exist-on", "1");
    EXPECT_TRUE(fs.visible("map-exist-diam"));
    EXPECT_FALSE(fs.visible("map-exist-mm"));
    calc->typed("map-exist-diam", "manual");
    EXPECT_TRUE(fs.visible("map-exist-mm"));
    calc->typed("map-exist-on", "0");
    EXPECT_FALSE(fs.visible("map-exist-diam"));
    EXPECT_FALSE(fs.visible("map-exist-mm"));
}

TEST_F(MedidorMAP, FlowSources)
{
    sinUsos();
    calc->typed("map-qmp-input", "5000");
    calcMAP(*calc);
    EXPECT_EQ(text("map-qmp-r"), "5000.00");
    EXPECT_EQ(text("map-result"), "75 mm (3\")");

    // Bad input: a toast, and nothing computed before is lost.
    calc->typed("map-qmp-input", "-3");
    calcMAP(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ El QMP debe ser un número positivo (L/min)");
    EXPECT_EQ(text("map-result"), "75 mm (3\")");
    EXPECT_EQ(text("map-qmp-input"), "-3");

    calc->typed("map-qmp-input", "0");  // 0 falls back to the Gastos QMP
    calcMAP(*calc);
    EXPECT_EQ(text("map-qmp-r"), "88.98");

    calc->typed("map-qmp-input", "");
    syncQMPfromGastos(*calc);
    EXPECT_EQ(text("map-qmp-input"), "88.98");
    EXPECT_EQ(calc->toastText(), "QMP sincronizado desde Gastos AF");
    calc->fields().setText("qmp-af", "—");
    calc->typed("map-qmp-input", "");
    syncQMPfromGastos(*calc);
    EXPECT_EQ(text("map-qmp-input"), "");
    EXPECT_EQ(calc->toastText(), "QMP sincronizado desde Gastos AF");
}

TEST_F(MedidorMAP, NegativeUsesAreRefused)
{
    sinUsos();
    calcMAP(*calc);
    addUsoRow(*calc);
    setUsoN(*calc, 0, "-4");
    calcMAP(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ Revise los usos: la dotación y el N° de usuarios no pueden ser negativos");
    EXPECT_EQ(text("map-cmd"), "0.00");
    EXPECT_EQ(calc->mapUsos[0]["n"], "-4");
}

TEST_F(MedidorMAP, Clear)
{
    // The catalog's hint to compute first goes once a diameter is adopted, and comes back cleared.
    EXPECT_FALSE(text("map-cat-aviso").empty());
    calc->typed("map-qmp-input", "120");
    calcMAP(*calc);
    EXPECT_EQ(text("map-cat-aviso"), "");
    calc->openClear("medidor");
    calc->answerClear(true);
    EXPECT_TRUE(calc->mapUsos.empty());
    EXPECT_EQ(text("map-qmp-input"), "");
    for (const char* id : {"map-cmd", "map-qmp-r", "map-result", "map-por-dot", "map-por-qmp", "map-qi-total"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(text("map-result-sub"), "Pendiente de cálculo");
    EXPECT_FALSE(text("map-cat-aviso").empty());
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
}

TEST_F(MedidorMAP, ProjectFileKeepsRowsAndExistingMeter)
{
    syncUsoDot(*calc, 0, "80");
    setUsoN(*calc, 0, "6");
    calc->typed("map-exist-on", "1");
    calc->typed("map-exist-diam", "manual");
    calc->typed("map-exist-mm", "32");
    const Json snap = buildSnapshot(*calc);
    EXPECT_EQ(snap["mapUsos"], Json::array({{{"tipo", "80"}, {"dot", "80"}, {"n", "6"}}}));
    EXPECT_EQ(snap["map"]["existOn"], true);

    test::FakeServices other;
    auto calc2 = makeCalculadora(other.services());
    calc2->start({});
    ASSERT_TRUE(applySnapshot(*calc2, snap).applied);
    EXPECT_EQ(calc2->mapUsos, snap["mapUsos"]);
    // The existing-meter fields show as the opened file says.
    EXPECT_TRUE(calc2->fields().visible("map-exist-diam"));
    EXPECT_TRUE(calc2->fields().visible("map-exist-mm"));
    calc2->run("medidor", "calcular");
    EXPECT_EQ(calc2->fields().text("map-result"), "32 mm");
    EXPECT_EQ(calc2->fields().text("map-cmd"), "0.48");  // 80 × 6 = 480 L/d
}

TEST_F(MedidorMAP, CatalogSelection)
{
    EXPECT_FALSE(medidorSeleccionado(*calc));
    mapSeleccionarMedidor(*calc, 21);
    ASSERT_TRUE(medidorSeleccionado(*calc));
    EXPECT_EQ(*medidorSeleccionado(*calc), 21u);
    mapSeleccionarMedidor(*calc, 99);  // not in the catalog: the sheet stays
    EXPECT_EQ(*medidorSeleccionado(*calc), 21u);
    calc->typed("map-cat-marca", "Zenner");
    EXPECT_EQ(filtroActual(*calc).marca, "Zenner");
}

// A meter is adopted only for a known flow: Gastos showing "—" is a missing QMP, never a QMP of 0,
// and text that is no number is no flow at all.
TEST_F(MedidorMAP, NoMeterAdoptedOverAMissingFlow)
{
    calc->openClear("gastos");
    calc->answerClear(true);
    ASSERT_EQ(text("qmp-af"), "—");
    calcMAP(*calc);
    EXPECT_EQ(calc->toastText(), "Ingrese el QMP o calcule primero Gastos AF");
    calc->typed("map-qmp-input", "1e999");
    calcMAP(*calc);
    EXPECT_EQ(calc->toastText(), "\"QMP General (L/min) — manual o desde Gastos AF\" no es un número válido");
    for (const char* id : {"map-qmp-r", "map-por-qmp", "map-result"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(text("map-result-sub"), "Pendiente de cálculo");

    calc->typed("map-qmp-input", "50");
    calcMAP(*calc);
    EXPECT_EQ(text("map-qmp-r"), "50.00");
    EXPECT_EQ(text("map-result"), "13 mm (½\")");
}
