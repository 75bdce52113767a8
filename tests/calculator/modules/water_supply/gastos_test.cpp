/*
 * Tests the water-supply expense module. It covers the Hunter QMP formula, editing of cold ("af")
 * and hot ("ac") fixture rows and their QI/QMP readouts, and editing and restoring catalog
 * fixtures. It also covers adding and deleting custom fixtures, exporting and publishing the
 * custom catalog, and merging a team catalog stored in settings at start-up. Most tests run on a
 * started calculator over fake services and assume its start-up example: 20 built-in fixtures and
 * QI totals of 302 cold and 60 hot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::gastos;

namespace {

struct Gastos : test::CalculatorTest {
    // Linear search over calc->ARTS by exact symbol; returns SIZE_MAX when nothing matches, so
    // callers must pass a symbol the built-in catalog holds before handing the index to editing
    // functions.
    std::size_t indexOf(const std::string& simb)
    {
        for (std::size_t i = 0; i < calc->ARTS.size(); ++i)
            if (calc->ARTS[i].simb == simb)
                return i;
        return SIZE_MAX;
    }
    // The card is opened with toggleAddArtefacto, which toggles, so the card must be hidden
    // beforehand or this call closes it instead of opening it.
    void fillCustom(const char* nombre, const char* simb, const char* qiAF)
    {
        toggleAddArtefacto(*calc);
        calc->typed("art-nombre", nombre);
        calc->typed("art-simb", simb);
        calc->typed("art-qiAF", qiAF);
    }
};

}  // namespace

// NCh 2485: QMP = 1.7391 × QI^0.6891 L/min; expected values computed with a calculator
// from the formula.
TEST(QmpHunter, Table)
{
    struct Case {
        double qi, qmp;
    };
    // QI of zero or below yields 0 rather than a negative power; QI 1 gives the coefficient
    // itself, since 1 to any power is 1.
    const Case cases[] = {
        {0, 0},
        {-5, 0},
        {1, 1.7391},
        {100, 41.5456},
        {302, 88.9810},
        {60, 29.2179},
        {10000, 992.486},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qi);
        // Relative tolerance of 1e-5 plus an absolute 1e-9 so the two zero cases still get a
        // nonzero bound; for 88.9810 the bound is about 0.00089.
        EXPECT_NEAR(qmpHunter(c.qi), c.qmp, c.qmp * 1e-5 + 1e-9);
    }
}

TEST_F(Gastos, StartUpExample)
{
    EXPECT_EQ(text("qi-af"), "302.0");
    EXPECT_EQ(text("qmp-af"), "88.98");
    EXPECT_EQ(text("qi-ac"), "60.0");
    EXPECT_EQ(text("qmp-ac"), "29.22");
    EXPECT_EQ(text("qmp-lbl-af"), "QMP (NCh 2485)");
    // Twenty built-in fixtures; tests below compare catalog sizes against this count.
    EXPECT_EQ(calc->ARTS.size(), 20u);
    EXPECT_EQ(calc->STATE.ueh.size(), 5u);
}

TEST_F(Gastos, RowEditing)
{
    // The start-up hot list has one row, so the new empty row is index 1.
    addArtRow(*calc, "ac");
    ASSERT_EQ(calc->STATE.gastos.ac.size(), 2u);
    EXPECT_EQ(calc->STATE.gastos.ac[1].simb, "");
    selArt(*calc, "ac", 1, "Lp");
    EXPECT_DOUBLE_EQ(calc->STATE.gastos.ac[1].qi, 12);  // the hot list copies qiAC
    updArtCant(*calc, "ac", 1, "2");
    // 60 from the start-up row plus 12 × 2 from the new Lp row gives 84.
    EXPECT_EQ(text("qi-ac"), "84.0");

    // "Otro…" and an unknown symbol leave the row as it was.
    selArt(*calc, "ac", 1, OPTION_OTRO);
    selArt(*calc, "ac", 1, "NoExiste");
    EXPECT_EQ(calc->STATE.gastos.ac[1].simb, "Lp");

    // Text that is no number is refused, naming the column, and the quantity stays.
    for (const char* junk : {"abc", "1e999", "nan"}) {
        SCOPED_TRACE(junk);
        // "1e999" overflows to infinity and "nan" parses but is not finite; both are refused like
        // "abc".
        updArtCant(*calc, "ac", 1, junk);
        EXPECT_EQ(calc->toastText(), "\"Cantidad\" no es un número válido");
        EXPECT_DOUBLE_EQ(calc->STATE.gastos.ac[1].cant, 2);
        EXPECT_EQ(text("qi-ac"), "84.0");
    }

    // An empty quantity counts 0.
    updArtCant(*calc, "ac", 1, "");
    // Quantity 0 drops the Lp row's 24, leaving the start-up 60.
    EXPECT_EQ(text("qi-ac"), "60.0");

    // Two deletes at index 0 empty the two-row list; the index-7 delete then falls outside it and
    // is ignored.
    delArtRow(*calc, "ac", 0);
    delArtRow(*calc, "ac", 0);
    delArtRow(*calc, "ac", 7);  // out of range: nothing
    EXPECT_EQ(text("qi-ac"), "0.0");
    EXPECT_EQ(text("qmp-ac"), "0.00");
}

TEST_F(Gastos, FixtureChoiceIsGrouped)
{
    fillCustom("Ducha Teka", "DT1", "9.5");
    saveArtefacto(*calc);
    const auto options = fixtureOptions(*calc);
    // At least the placeholder, 20 built-in fixtures, the one custom fixture and "Otro…": 1 + 20 +
    // 1 + 1 = 23.
    ASSERT_GE(options.size(), 23u);
    EXPECT_EQ(options.front().text, "— Seleccionar —");
    EXPECT_EQ(options[1].group, "── RIDAA Anexo 3 ──");
    // Custom fixtures come last, just before "Otro…", marked with ⚙ and under their own group.
    EXPECT_EQ(options[options.size() - 2].text, "Ducha Teka ⚙");
    EXPECT_EQ(options[options.size() - 2].group, "── Fabricante (personalizado) ──");
    EXPECT_EQ(options.back().text, "Otro…");
}

TEST_F(Gastos, CatalogEditKeepsRowsChosenBefore)
{
    const std::size_t lo = indexOf("Lo");
    editarArtefacto(*calc, lo, "qiAF", "9");
    EXPECT_EQ(calc->toastText(), "✏ Lavatorio — qiAF actualizado a 9");
    EXPECT_TRUE(calc->ARTS[lo].modificado);
    // Rows copy qi when a fixture is selected, so editing the catalog afterwards leaves earlier
    // rows untouched.
    EXPECT_EQ(text("qi-af"), "302.0");  // the Lavatorio row chosen before keeps 8
    addArtRow(*calc, "af");
    // Index 6 is the row just added after the start-up cold list's six rows.
    selArt(*calc, "af", 6, "Lo");
    EXPECT_DOUBLE_EQ(calc->STATE.gastos.af[6].qi, 9);

    // Text that is no number is refused, naming the column; the value stays.
    for (const char* junk : {"abc", "1e999", "nan"}) {
        SCOPED_TRACE(junk);
        // The column is named by its label ("UEH Cl.2") in the toast, and ueh2 maps to ueh[1].
        editarArtefacto(*calc, lo, "ueh2", junk);
        EXPECT_EQ(calc->toastText(), "\"UEH Cl.2\" no es un número válido");
        EXPECT_DOUBLE_EQ(calc->ARTS[lo].ueh[1], 2);
    }
    editarArtefacto(*calc, lo, "ueh2", "0");
    EXPECT_EQ(calc->toastText(), "✏ Lavatorio — UEH Cl.2 actualizado a 0");
    EXPECT_DOUBLE_EQ(calc->ARTS[lo].ueh[1], 0);
    ASSERT_TRUE(calc->ARTS[lo].original);
    // The original values are captured at the first edit; the later ueh2 edits do not overwrite
    // them.
    EXPECT_DOUBLE_EQ(calc->ARTS[lo].original->qiAF, 8);  // saved at the first edit only
    EXPECT_DOUBLE_EQ(calc->ARTS[lo].original->ueh[1], 2);

    resetArtefacto(*calc, lo);
    EXPECT_EQ(calc->toastText(), "↺ Lavatorio — valores RIDAA restaurados");
    EXPECT_DOUBLE_EQ(calc->ARTS[lo].qiAF, 8);
    EXPECT_DOUBLE_EQ(calc->ARTS[lo].ueh[1], 2);
    EXPECT_FALSE(calc->ARTS[lo].modificado);
}

TEST_F(Gastos, RestoreAll)
{
    // With no edits made, nothing is restored and the toast says so.
    resetAllArtefactos(*calc);
    EXPECT_EQ(calc->toastText(), "No hay valores modificados que restaurar");
    editarArtefacto(*calc, indexOf("Wc"), "desc", "110");
    editarArtefacto(*calc, indexOf("Bo"), "qiAC", "20");
    resetAllArtefactos(*calc);
    // Two fixtures were edited, so the count is 2; the desc edit of 110 reverts to 100.
    EXPECT_EQ(calc->toastText(), "↺ 2 artefacto(s) restaurados a valores RIDAA");
    EXPECT_DOUBLE_EQ(calc->ARTS[indexOf("Wc")].desc, 100);
}

TEST_F(Gastos, CustomFixtureValidation)
{
    struct Case {
        const char *nombre, *simb, *qiAF, *error;
    };
    const Case cases[] = {
        {"", "X1", "5", "⚠ El nombre del artefacto es obligatorio."},
        {"Grifo", "  ", "5", "⚠ La simbología es obligatoria."},
        {"Grifo", "X1", "0", "⚠ El QI Agua Fría debe ser mayor a 0."},
        {"Grifo", "X1", "", "⚠ El QI Agua Fría debe ser mayor a 0."},
        {"Grifo", "wc", "5", "⚠ La simbología \"wc\" ya existe en el catálogo."},
        {"Grifo", "X1", "abc", "⚠ \"QI Agua Fría (L/min)\" no es un número válido."},
        {"Grifo", "X1", "1e999", "⚠ \"QI Agua Fría (L/min)\" no es un número válido."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Hiding the card first makes each fillCustom toggle open it again, since a failed save
        // leaves it open.
        calc->fields().setVisible("art-card", false);
        fillCustom(c.nombre, c.simb, c.qiAF);
        saveArtefacto(*calc);
        EXPECT_EQ(text("art-error"), c.error);
        // No failed case adds a fixture; "wc" clashes with a built-in symbol regardless of case.
        EXPECT_EQ(calc->ARTS.size(), 20u);
        EXPECT_TRUE(calc->fields().visible("art-card"));
    }
    // Opening the card again empties it.
    toggleAddArtefacto(*calc);
    toggleAddArtefacto(*calc);
    EXPECT_EQ(text("art-error"), "");
    EXPECT_EQ(text("art-nombre"), "");
}

TEST_F(Gastos, CustomFixtureAddedAndDeleted)
{
    // The name with markup is kept verbatim, as the toast and the prompt text show.
    fillCustom("Lavamanos <b>Fas</b>", "LmF", "7.5");
    calc->typed("art-ueh1", "2");
    calc->typed("art-fab", "Fas 2024");
    saveArtefacto(*calc);
    EXPECT_EQ(calc->toastText(), "✓ Artefacto \"Lavamanos <b>Fas</b>\" agregado al catálogo");
    EXPECT_FALSE(calc->fields().visible("art-card"));
    EXPECT_EQ(text("art-toggle"), "＋ Artefacto personalizado");
    const Fixture& f = calc->ARTS.back();
    EXPECT_TRUE(f.custom);
    EXPECT_DOUBLE_EQ(f.qiAF, 7.5);
    // qiAC was not typed and defaults to 0; art-ueh1 fills ueh[0].
    EXPECT_DOUBLE_EQ(f.qiAC, 0);
    EXPECT_EQ(f.ueh, (std::array<double, 3>{2, 0, 0}));
    EXPECT_EQ(f.fabricante.value_or(""), "Fas 2024");

    addArtRow(*calc, "af");
    selArt(*calc, "af", 6, "LmF");
    // A declined confirmation leaves the catalog at 21.
    fake.prompt.answer = false;
    deleteCustomArt(*calc, calc->ARTS.size() - 1);
    EXPECT_EQ(calc->ARTS.size(), 21u);
    fake.prompt.answer = true;
    deleteCustomArt(*calc, calc->ARTS.size() - 1);
    EXPECT_EQ(fake.prompt.questions.back(), "¿Eliminar \"Lavamanos <b>Fas</b>\" del catálogo personalizado?");
    EXPECT_EQ(calc->ARTS.size(), 20u);
    EXPECT_EQ(calc->toastText(), "Artefacto eliminado del catálogo");
    // The row copied qi 7.5 at selection and keeps it after the fixture is gone.
    EXPECT_DOUBLE_EQ(calc->STATE.gastos.af[6].qi, 7.5);  // rows that used it keep their values
    // Index 0 is a built-in fixture, so nothing is removed.
    deleteCustomArt(*calc, 0);                           // built-in fixtures are never deleted
    EXPECT_EQ(calc->ARTS.size(), 20u);
}

TEST_F(Gastos, ExportCatalog)
{
    cxExportarCatalogo(*calc);
    EXPECT_EQ(calc->toastText(), "No hay artefactos ni materiales personalizados para exportar.");
    // With no custom entries the export stops before offering any document.
    EXPECT_TRUE(fake.documents.offers.empty());

    fillCustom("Ducha Teka", "DT1", "9.5");
    saveArtefacto(*calc);
    cxExportarCatalogo(*calc);
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_Catalogo.json");
    const Json doc = Json::parse(fake.documents.offers[0].bytes);
    EXPECT_EQ(doc["artefactos"][0]["simb"], "DT1");
    EXPECT_EQ(doc["artefactos"][0]["ueh"], Json::array({0, 0, 0}));
    EXPECT_TRUE(doc["artefactos"][0]["fabricante"].is_null());
    EXPECT_TRUE(doc["materiales"].empty());
    EXPECT_EQ(doc["exportado"], "2025-12-15T10:35:25.000Z");
    EXPECT_NE(fake.documents.offers[0].bytes.find("\n  \"artefactos\""), std::string::npos);  // 2-space indent
    EXPECT_EQ(calc->toastText(), "Catálogo exportado: 1 artefacto(s), 0 material(es).");

    // A cancelled save says nothing; a failed one says why. Neither claims an export.
    calc->showToast("-");
    fake.documents.answer = {DocumentOutcome::Cancelled, "", ""};
    cxExportarCatalogo(*calc);
    EXPECT_EQ(calc->toastText(), "-");
    fake.documents.answer = {DocumentOutcome::Failed, "", "Permiso denegado"};
    cxExportarCatalogo(*calc);
    EXPECT_EQ(calc->toastText(), "No se pudo guardar el catálogo: Permiso denegado");
}

TEST_F(Gastos, PublishCatalog)
{
    cxPublicarCatalogo(*calc);
    EXPECT_EQ(calc->toastText(), "No hay artefactos ni materiales personalizados para publicar.");

    fillCustom("Ducha Teka", "DT1", "9.5");
    saveArtefacto(*calc);
    // Cleared so the assertion below sees only calls made by this publish attempt.
    fake.platform.calls.clear();  // the visit count asked at start-up
    cxPublicarCatalogo(*calc);    // no key: nothing is sent
    EXPECT_EQ(calc->toastText(), "Publicar al equipo está reservado a administradores.");
    EXPECT_TRUE(fake.platform.calls.empty());

    // The key is stored padded with whitespace; the request body must carry it trimmed.
    fake.secrets.key = "  clave-secreta \n";
    struct Case {
        Result<Json> answer;
        const char* toast;
    };
    const Case cases[] = {
        {Result<Json>::success({{"ok", true}}), "✓ Catálogo publicado al equipo: 1 artefacto(s)."},
        {Result<Json>::success({{"ok", false}, {"error", "clave inválida"}}), "No se pudo publicar: clave inválida"},
        {Result<Json>::success({{"ok", false}}), "No se pudo publicar: "},
        {Result<Json>::failure("clave inválida"), "No se pudo publicar: clave inválida"},
        {Result<Json>::failure(PLATFORM_OFFLINE), "Sin conexión con la plataforma."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        fake.platform.answers["/api/calculadora/publicar"] = c.answer;
        fake.platform.calls.clear();
        cxPublicarCatalogo(*calc);
        EXPECT_EQ(calc->toastText(), c.toast);
        ASSERT_EQ(fake.platform.calls.size(), 1u);
        const auto& call = fake.platform.calls[0];
        EXPECT_TRUE(call.carriesSecret);
        EXPECT_EQ(call.body["secret"], "clave-secreta");
        EXPECT_EQ(call.body["accion"], "catalogo");
        EXPECT_EQ(call.body["artefactos"].size(), 1u);
    }
    // 20 built-in plus the one custom fixture, unchanged by any publish outcome.
    EXPECT_EQ(calc->ARTS.size(), 21u);  // a failed publication leaves the catalog alone
}

TEST(MergeCatalogo, GroupCatalogAtStartUp)
{
    test::FakeServices fake;
    // Of the fixtures, "De" (qiAF given as text, two ueh values) and "Gx" (no name) are kept; the
    // entry without a symbol, the bare string and the one clashing with "Wc" are not. Of the
    // materials only the PEX entry is added.
    fake.settings.values["cx_catalogo"] = R"({
      "artefactos": [
        {"nombre": "Ducha eléctrica", "simb": "De", "qiAF": "12.5", "ueh": [2, 3]},
        {"nombre": "Otro inodoro", "simb": "WC", "qiAF": 9},
        {"nombre": "Sin símbolo", "qiAF": 3},
        "basura",
        {"simb": "Gx", "qiAF": true}
      ],
      "materiales": [
        {"label": "PPR 20mm", "familia": "ppr", "dint": 1},
        {"label": "PEX 16mm", "familia": "otro", "dint": "12", "C": 140},
        {"familia": "pvc"}
      ]})";
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    // 20 built-in plus the two merged fixtures.
    ASSERT_EQ(calc->ARTS.size(), 22u);
    const Fixture& de = calc->ARTS[20];
    EXPECT_EQ(de.simb, "De");
    EXPECT_TRUE(de.custom && de.central);
    EXPECT_DOUBLE_EQ(de.qiAF, 12.5);
    // The two given ueh values are padded with 0 to three.
    EXPECT_EQ(de.ueh, (std::array<double, 3>{2, 3, 0}));
    // A merged fixture without a name takes its symbol as name.
    EXPECT_EQ(calc->ARTS[21].nombre, "Gx");
    ASSERT_EQ(calc->MATERIALES.size(), 47u);
    EXPECT_EQ(calc->MATERIALES.back().label, "PEX 16mm");
    EXPECT_DOUBLE_EQ(calc->MATERIALES.back().dint, 12);
    EXPECT_DOUBLE_EQ(calc->MATERIALES.back().C, 140);
    EXPECT_TRUE(calc->MATERIALES.back().central);

    // The toast comes 1.2 s later.
    EXPECT_NE(calc->toastText(), "Catálogo del equipo: +2 artefacto(s), +1 material(es).");
    // The merge toast is scheduled, so it appears only once the fake scheduler passes 1200 ms.
    fake.scheduler.advance(1200);
    EXPECT_EQ(calc->toastText(), "Catálogo del equipo: +2 artefacto(s), +1 material(es).");
}

TEST(MergeCatalogo, UnreadableValueDoesNothing)
{
    // These values are unparseable, not an object, or have artefactos that is not an array; none
    // may add fixtures.
    for (const char* stored : {"{no es json", "[]", "null", R"({"artefactos": {"simb": "X"}})"}) {
        SCOPED_TRACE(stored);
        test::FakeServices fake;
        fake.settings.values["cx_catalogo"] = stored;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        EXPECT_EQ(calc->ARTS.size(), 20u);
        // Advancing past the 1.2 s delay ensures a scheduled toast would already have shown.
        fake.scheduler.advance(2000);
        for (const auto& t : calc->toastHistory())
            EXPECT_EQ(t.find("Catálogo del equipo"), std::string::npos);
    }
}
