/*
 * Checks the quantity-takeoff module. It generates items from the pipe stretches, fixture lists,
 * UEH entries and fire-network counts held in the calculator state, and merges them with items
 * typed through the add form. It also covers editing quantities in the list, the project snapshot
 * round trip and the grouping in the report. SetUp empties the fixture lists, so each test starts
 * from only what it puts in. The helpers read the list as compact strings and drive the add form
 * in the order it needs: open, type, confirm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/core/project_file.h"
#include "calculator/modules/safety/cubicacion.h"
#include "calculator/modules/safety/cubicacion_reporte.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;
using namespace cx::cubicacion;

namespace {

// Builds a stretch whose only varying members are the real length and the material. The length
// drives the pipe quantity, so 10 becomes 11 with the waste, and the material becomes the item
// description.
Json tramo(double lreal, const char* mat)
{
    return Json{{"de", ""}, {"a", ""}, {"lreal", lreal}, {"mat", mat}, {"dint", 26.2}, {"familia", "ppr"}, {"qi", 10}};
}

struct Cubicacion : test::CalculatorTest {
    // A project without fixtures: only what each test puts in.
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        // With AF, AC and UEH emptied, fixture items appear only when a test sets them, so the
        // expected lists hold no items from the base setup.
        calc->STATE.gastos.af.clear();
        calc->STATE.gastos.ac.clear();
        calc->STATE.ueh.clear();
    }
    // "group|description|quantity|source" of each item in list order.
    std::vector<std::string> items() const
    {
        std::vector<std::string> out;
        for (const Item& i : leerItems(calc->cubicacion))
            out.push_back(i.grupo + "|" + i.desc + "|" + plainNumber(i.cantidad) + "|" + (i.manual ? "M" : "A"));
        return out;
    }
    void manual(const char* desc, const char* cantidad, const char* grupo = "Otros")
    {
        // When confirmation is refused, the form stays open with an error instead of adding an
        // item; TheFormRefusesAnIncompleteItem relies on that.
        calc->run("cubicacion", "agregar");
        calc->typed("cubic-add-grupo", grupo);
        calc->typed("cubic-add-desc", desc);
        calc->typed("cubic-add-cantidad", cantidad);
        calc->run("cubicacion", "confirmar");
    }
};

}  // namespace

// Pipes take 10 % waste per stretch, each taken to two decimals, summed by material; the elbows,
// tees and valves are estimated from the number of stretches (2.5, 0.8 and 0.5 per stretch).
TEST_F(Cubicacion, GeneratedItems)
{
    // The 0 m stretch gives no pipe item, yet the piece counts match three stretches: 2.5 × 3 =
    // 7.5 gives 8, 0.8 × 3 = 2.4 gives 3 and 0.5 × 3 = 1.5 gives 2. So the estimates are rounded
    // up. The two 40 mm stretches sum to 11 + 7.7 = 18.7.
    calc->STATE.tramos = Json::array({tramo(10, "PPR 40mm"), tramo(7, "PPR 40mm"), tramo(0, "PPR 32mm")});
    // The cinético stretch becomes its own suffixed item, 5 × 1.1 = 5.5. It is neither added into
    // the 18.7 nor counted for the pieces.
    calc->STATE_CIN.tramos = Json::array({tramo(5, "PPR 40mm")});
    // Lavatorio with 0 in AF produces no item while the AC one with 1 does, so zero counts are
    // skipped.
    calc->STATE.gastos.af = {{"Wc", "Inodoro", 2, 10}, {"Lo", "Lavatorio", 0, 8}};
    calc->STATE.gastos.ac = {{"Lo", "Lavatorio", 1, 8}};
    calc->STATE.ueh = {{"Wc", "Inodoro", 2, std::nullopt}};
    calc->fields().setText("gab-n-total", "5");
    calc->fields().setText("roc-n-total", "16");
    calc->run("cubicacion", "calcular");
    EXPECT_EQ(items(),
        (std::vector<std::string>{
            "Tuberías AP|PPR 40mm|18.7|A",
            "Tuberías AP|PPR 40mm (M.Cinético)|5.5|A",
            "Artefactos sanitarios|Inodoro AF|2|A",
            "Artefactos sanitarios|Lavatorio AC|1|A",
            "Tuberías AS|Descarga Inodoro|2|A",
            "Red Contra Incendio|Gabinete de incendio tipo NCh 935 (manguera 38mm)|5|A",
            "Red Contra Incendio|Rociador automático NFPA 13|16|A",
            "Piezas especiales AP|Codos 90° (estimado)|8|A",
            "Piezas especiales AP|Tee (estimado)|3|A",
            "Válvulas y accesorios|Válvula de paso (compuerta/bola)|2|A",
        }));
    EXPECT_EQ(calc->toastText(), "Cubicación generada: 10 ítems automáticos");
    EXPECT_EQ(text("cubic-count"), "10 ítem(s)");
}

TEST_F(Cubicacion, HalvesRoundUpward)
{
    struct Case {
        double v, esperado;
    };
    // 72.745 is not exact in binary and 11.000000000000002 carries float noise. The expectations
    // show dosDecimales still lands on the printed two-decimal value and drops the noise.
    for (const Case c : {Case{0.125, 0.13}, Case{72.745, 72.75}, Case{11.000000000000002, 11}, Case{2.5, 2.5}})
        EXPECT_DOUBLE_EQ(dosDecimales(c.v), c.esperado) << c.v;
}

// A new generation rebuilds the generated items and keeps the typed ones after them; a quantity
// the user edited in the list stays, and the list refuses what the form refuses.
TEST_F(Cubicacion, RegenerationKeepsWhatTheUserDid)
{
    calc->STATE.tramos = Json::array({tramo(10, "PPR 40mm"), tramo(7, "PPR 40mm"), tramo(3, "PPR 40mm")});
    manual("Relleno de arena", "4.5", "Obra civil");
    calc->run("cubicacion", "calcular");
    // Two runs in a row must give identical lists, so a generation replaces its own items instead
    // of appending them again.
    const auto primera = items();
    calc->run("cubicacion", "calcular");
    EXPECT_EQ(items(), primera);
    EXPECT_EQ(primera.back(), "Obra civil|Relleno de arena|4.5|M");

    cubicUpdateCantidad(*calc, 0, "25");  // the pipe, bought by the full bar
    // Each refused value only raises the toast. The later check that item 1 still equals the first
    // generation shows that nothing was written.
    for (const char* malo : {"0", "-3", "abc", ""}) {
        cubicUpdateCantidad(*calc, 1, malo);
        EXPECT_EQ(calc->toastText(), "La cantidad debe ser mayor a 0.") << malo;
    }
    // After regenerating, the pipe keeps 25 while still marked "A", so a list edit is remembered
    // without making the item manual.
    calc->run("cubicacion", "calcular");
    const auto ahora = items();
    EXPECT_EQ(ahora[0], "Tuberías AP|PPR 40mm|25|A");
    EXPECT_EQ(ahora[1], primera[1]);

    // Editing a generated item through the form makes it the user's: it survives a generation and
    // the clear of the generated items.
    cubicEditItem(*calc, 1);
    calc->typed("cubic-add-cantidad", "9");
    calc->run("cubicacion", "confirmar");
    EXPECT_EQ(items()[1], "Piezas especiales AP|Codos 90° (estimado)|9|M");
    // Clearing drops every "A" item. The survivors keep their order: the form-edited item first,
    // then the typed one.
    calc->openClear("cubicacion");
    calc->answerClear(true);
    EXPECT_EQ(items(),
        (std::vector<std::string>{
            "Piezas especiales AP|Codos 90° (estimado)|9|M", "Obra civil|Relleno de arena|4.5|M"}));
}

TEST_F(Cubicacion, TheFormRefusesAnIncompleteItem)
{
    struct Case {
        const char *desc, *cantidad, *error;
    };
    const Case cases[] = {
        {"  ", "2", "La descripción es obligatoria."},
        {"Válvula", "0", "La cantidad debe ser mayor a 0."},
        {"Válvula", "-1", "La cantidad debe ser mayor a 0."},
        {"Válvula", "", "La cantidad debe ser mayor a 0."},
    };
    for (const Case& c : cases) {
        // SetUp runs again for each case, so no case sees list or form state left by the one
        // before.
        SetUp();
        manual(c.desc, c.cantidad);
        EXPECT_TRUE(calc->cubicacion.empty()) << c.desc << c.cantidad;
        EXPECT_EQ(text("cubic-add-error"), c.error);
        EXPECT_TRUE(calc->fields().visible("cubic-add-panel"));
    }
}

TEST_F(Cubicacion, ItemsRoundTripThroughTheProjectFile)
{
    calc->STATE.tramos = Json::array({tramo(10, "PPR 40mm")});
    calc->run("cubicacion", "calcular");
    cubicUpdateCantidad(*calc, 0, "12");
    manual("Relleno de arena", "4.5", "Obra civil");
    const Json snapshot = buildSnapshot(*calc);
    const auto antes = items();
    SetUp();
    // The snapshot is applied to a freshly reset calculator, so matching items prove they came
    // from the file, including the 12 on the pipe and its editado flag.
    ASSERT_TRUE(applySnapshot(*calc, snapshot).applied);
    EXPECT_EQ(items(), antes);
    // One stretch gives the pipe plus 3 elbows, 1 tee and 1 valve (2.5, 0.8 and 0.5 rounded up);
    // with the typed item that makes 5.
    EXPECT_EQ(text("cubic-count"), "5 ítem(s)");
    EXPECT_FALSE(calc->fields().visible("cubic-vacio"));
    EXPECT_TRUE(leerItem(calc->cubicacion[0]).editado);

    for (const auto& [ruta, valor] : std::vector<std::pair<std::string, Json>>{
             {"/cubicacion/0/cantidad", "doce"}, {"/cubicacion/0/cantidad", -2}, {"/cubicacion/0/editado", "sí"}}) {
        Json malo = snapshot;
        malo[Json::json_pointer(ruta)] = valor;
        // Each broken snapshot is cut to one item, so an accepted file would visibly shrink the
        // list. An unchanged list shows that one bad member refuses the whole file.
        malo["cubicacion"] = Json::array({malo["cubicacion"][0]});
        EXPECT_FALSE(applySnapshot(*calc, malo).applied) << ruta;
        EXPECT_EQ(items(), antes);
    }
}

TEST_F(Cubicacion, ReportGroupsTheItems)
{
    EXPECT_EQ(cubicacionReporte(*calc, report::Target::Print).at(0).blocks.back().text,
        "Sin ítems — use ⚡ Generar o ＋ Agregar en el módulo Cubicación.");
    manual("Relleno de arena", "4.5", "Obra civil");
    manual("Cemento", "10", "Otros");
    manual("Grava", "3", "Obra civil");
    std::vector<std::string> lineas;
    const auto secciones = cubicacionReporte(*calc, report::Target::Print);
    for (const report::Block& b : secciones.at(0).blocks)
        if (b.kind == report::Block::Kind::Line)
            lineas.push_back(b.text);
    // Only Line blocks are collected, and these carry the group headers; a count of 1 takes the
    // singular "ítem".
    EXPECT_EQ(lineas, (std::vector<std::string>{"📦 Obra civil (2 ítems)", "📦 Otros (1 ítem)"}));
}
