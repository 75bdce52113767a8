#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

#include "calculator/core/links.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/gastos.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Project : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    void SetUp() override { calc = fresh(fake); }

    static std::unique_ptr<Calculadora> fresh(test::FakeServices& f)
    {
        auto c = makeCalculadora(f.services());
        c->start({});
        return c;
    }

    // Every list and field of the project file filled with something other than its default.
    void fillEverything(Calculadora& c)
    {
        c.typed("globalProjectName", "Edificio Ñuñoa");
        c.typed("rep-proyecto", "Agua potable y alcantarillado");
        c.typed("rep-ubicacion", "Av. Irarrázaval 1234");
        c.typed("rep-proyectista", "M. Rojas");
        c.typed("rep-numero", "P-017");
        c.typed("rep-etapa", "Proyecto");
        gastos::addArtRow(c, "ac");
        gastos::selArt(c, "ac", 1, "Lp");
        gastos::updArtCant(c, "ac", 1, "3");
        gastos::addArtRow(c, "af");  // a row with no fixture chosen
        c.STATE.ueh = {{"Wc", "Inodoro corriente", 4}};
        c.STATE.tramos = Json::array({{{"de", "A"}, {"a", "B"}, {"lreal", 10}, {"mat", "PPR 40mm"}, {"dint", 32.6},
            {"familia", "ppr"}, {"qi", 302}, {"qmpManual", nullptr}, {"pIniManual", nullptr}, {"alt", 3}}});
        c.STATE_CIN.tramos = Json::array({{{"de", "B"}, {"a", "C"}, {"fit", Json::array()}}});
        c.typed("art-nombre", "Ducha Teka");
        c.typed("art-simb", "DT1");
        c.typed("art-qiAF", "9.5");
        c.typed("art-fab", "Teka");
        gastos::saveArtefacto(c);
        gastos::editarArtefacto(c, c.ARTS.size() - 1, "qiAC", "4");
        c.nchRecintos = Json::array({{{"nombre", "Baño 1"}}});
        c.cubicacion = Json::array({{{"fuente", "Manual"}, {"item", "Llave de paso"}}});
        c.MATERIALES.push_back({"PEX 16mm", "otro", 12, 140, std::string("Uponor"), true, false});
        for (const auto& [id, text] :
            std::vector<std::pair<const char*, const char*>>{{"p-inicial", "25"}, {"p-minima", "7"},
                {"qmp-inicial-p", "90"}, {"material-global", "PPR 50mm"}, {"cin-p-inicial", "22"},
                {"cin-p-minima", "6"}, {"cin-qmp-ini", "80"}, {"cin-material-global", "HDPE 32mm"},
                {"map-qmp-input", "88.98"}, {"map-exist-on", "1"}, {"map-exist-diam", "manual"}, {"map-exist-mm", "32"},
                {"ueh-clase", "2"}, {"fosa-hab", "10"}, {"fosa-dot", "150"}, {"fosa-sobredim", "20"},
                {"fosa-absorcion", "45"}, {"fosa-ramales", "3"}, {"fosa-ancho-dren", "0.6"}, {"est-usuarios", "90"},
                {"est-dot", "150"}, {"est-tipo", "2"}, {"est-qi", "302"}, {"est-qmp", "88.98"}})
            c.fields().setText(id, text);
        c.mapUsos = Json::array({{{"tipo", "150"}, {"dot", "150"}, {"n", "20"}}});
    }

    // A custom fixture or diameter whose flag is a text, the rest of the document sound and
    // different from the current project, so a half-applied file would show.
    static std::string conBooleanoMalo(Json d, const char* lista, const char* clave)
    {
        d["proyecto"]["nombre"] = "No debe quedar";
        d["cubicacion"] = Json::array({{{"item", "Llave"}}});
        if (std::string(lista) == "artsCustom")
            d[lista] = Json::array({{{"nombre", "Ducha X"}, {"simb", "DX"}, {"qiAF", 9}, {clave, "sí"}}});
        else
            d[lista] = Json::array({{{"label", "PEX 20mm"}, {"dint", 16}, {clave, 1}}});
        return d.dump();
    }

    static Json withoutTimestamp(Json s)
    {
        s.erase("timestamp");
        return s;
    }
};

}  // namespace

TEST_F(Project, SnapshotKeysInOrder)
{
    const Json s = buildSnapshot(*calc);
    std::vector<std::string> keys;
    for (auto it = s.begin(); it != s.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> expected = {"version", "timestamp", "app", "proyecto", "gastos", "ueh", "tramos",
        "tramosC", "artsCustom", "nchRecintos", "cubicacion", "materialesCustom", "condiciones", "map", "uehClase",
        "fosa", "estanque", "mapUsos"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(s["timestamp"], "2025-12-15T10:35:25.000Z");
    EXPECT_EQ(s["condiciones"]["matGlobal"], "PPR 40mm");
    EXPECT_EQ(s["estanque"]["tipo"], "1");
    EXPECT_EQ(s["map"]["existOn"], false);
    EXPECT_EQ(s["gastos"]["af"][0], Json({{"simb", "Wc"}, {"nombre", "Inodoro corriente"}, {"cant", 9}, {"qi", 10}}));
}

// The autosave's comparison text is the snapshot's dump with its moment blank, letter for
// letter, for an empty project and a full one (stretches, strings to escape, numbers).
TEST_F(Project, ComparisonTextIsTheSnapshotWithoutItsMoment)
{
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            fillEverything(*calc);
            calc->typed("rep-propietario", "Comité \"Los Ñandúes\"\n2º piso");
        }
        Json s = buildSnapshot(*calc);
        s["timestamp"] = "";
        EXPECT_EQ(snapshotComparisonText(*calc), s.dump()) << i;
    }
}

TEST_F(Project, SaveAndOpenInAFreshCalculatorGivesTheSameProject)
{
    fillEverything(*calc);
    saveProject(*calc);
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_Edificio__u_oa_15-12-2025.json");
    EXPECT_EQ(calc->toastText(), "💾 Proyecto guardado: Caudalix_Edificio__u_oa_15-12-2025.json");
    const std::string text = fake.documents.offers[0].bytes;
    EXPECT_NE(text.find("\n  \"version\": \"1.0\""), std::string::npos);

    test::FakeServices other;
    auto opened = fresh(other);
    ASSERT_TRUE(loadProjectText(*opened, text, "archivo.json"));
    EXPECT_EQ(opened->toastText(), "📂 Proyecto \"Edificio Ñuñoa\" cargado correctamente");
    // A custom fixture that came from a file also carries its `qi` (its cold-water flow).
    Json reopened = withoutTimestamp(buildSnapshot(*opened));
    EXPECT_EQ(reopened["artsCustom"][0]["qi"], 9.5);
    reopened["artsCustom"][0].erase("qi");
    EXPECT_EQ(reopened, withoutTimestamp(buildSnapshot(*calc)));
    EXPECT_EQ(opened->fields().text("qi-ac"), calc->fields().text("qi-ac"));
    EXPECT_EQ(other.settings.values[RECOVERY_KEY], text);  // the file becomes the recovery copy

    // Opened twice, custom fixtures and diameters are not duplicated.
    const Json once = withoutTimestamp(buildSnapshot(*opened));
    ASSERT_TRUE(loadProjectText(*opened, text, "archivo.json"));
    EXPECT_EQ(withoutTimestamp(buildSnapshot(*opened)), once);
}

TEST(ProjectFileName, Cases)
{
    const CivilDate d{2026, 3, 5};
    EXPECT_EQ(projectFileName("", d), "Caudalix_Proyecto_05-03-2026.json");
    EXPECT_EQ(projectFileName("Casa Pérez 2", d), "Caudalix_Casa_P_rez_2_05-03-2026.json");
    EXPECT_EQ(projectFileName("a/b\\c:d", d), "Caudalix_a_b_c_d_05-03-2026.json");
    EXPECT_EQ(longDateEsCl(d), "05 de marzo de 2026");
}

TEST_F(Project, RefusedDocumentsChangeNothing)
{
    const Json before = withoutTimestamp(buildSnapshot(*calc));
    Json other = buildSnapshot(*calc);
    other["app"] = "Otra aplicación";
    other["gastos"]["af"] = Json::array();

    struct Case {
        std::string text;
        std::string toast;
    };
    Json listForObject = buildSnapshot(*calc);
    listForObject["gastos"] = Json::array();
    Json textCant = buildSnapshot(*calc);
    textCant["gastos"]["af"] = Json::array({{{"simb", "Wc"}, {"cant", "tres"}, {"qi", 10}}});
    textCant["proyecto"]["nombre"] = "No debe quedar";
    Json objectForList = buildSnapshot(*calc);
    objectForList["tramos"] = Json::object();
    Json negativeLength = buildSnapshot(*calc);
    negativeLength["tramos"] = Json::array({{{"de", "N1"}, {"lreal", 4}}, {{"de", "N2"}, {"lreal", -5}}});
    Json negativeFitting = buildSnapshot(*calc);
    negativeFitting["tramosC"] = Json::array({{{"lreal", 3}, {"fit", Json::array({{{"K", 0.9}, {"cant", "-2"}}})}}});
    // Written as text: building such a document in memory would itself recurse that deep.
    std::string deep = buildSnapshot(*calc).dump();
    deep.insert(deep.find("\"tramos\":[]") + 10, std::string(5000, '[') + std::string(5000, ']'));
    const Case cases[] = {
        {"{ esto no es json", "⚠ Error al leer el archivo JSON"},
        {other.dump(), "⚠ Archivo no válido o de versión incompatible"},
        {"[1,2]", "⚠ Archivo no válido o de versión incompatible"},
        {listForObject.dump(), "⚠ Archivo no válido: «gastos» debe ser un objeto"},
        {textCant.dump(), "⚠ Archivo no válido: «gastos.af[0].cant» debe ser un número"},
        {objectForList.dump(), "⚠ Archivo no válido: «tramos» debe ser una lista"},
        {negativeLength.dump(), "⚠ Archivo no válido: «tramos[1].lreal» no puede ser negativo"},
        {negativeFitting.dump(), "⚠ Archivo no válido: «tramosC[0].fit[0].cant» no puede ser negativo"},
        {deep, "⚠ Archivo no válido: el archivo tiene demasiados niveles anidados"},
        {conBooleanoMalo(buildSnapshot(*calc), "artsCustom", "central"),
            "⚠ Archivo no válido: «artsCustom[0].central» debe ser verdadero o falso"},
        {conBooleanoMalo(buildSnapshot(*calc), "artsCustom", "_modificado"),
            "⚠ Archivo no válido: «artsCustom[0]._modificado» debe ser verdadero o falso"},
        {conBooleanoMalo(buildSnapshot(*calc), "materialesCustom", "central"),
            "⚠ Archivo no válido: «materialesCustom[0].central» debe ser verdadero o falso"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        EXPECT_FALSE(loadProjectText(*calc, c.text, "x.json"));
        EXPECT_EQ(calc->toastText(), c.toast);
        EXPECT_EQ(withoutTimestamp(buildSnapshot(*calc)), before);
    }
    EXPECT_FALSE(fake.settings.values.count(RECENT_KEY));
}

// A document read only to be applied hands its stretch lists over instead of copying them: the
// project that results is the same, and a refused one still changes nothing.
TEST_F(Project, ApplyingAMovedDocumentGivesTheSameProject)
{
    fillEverything(*calc);
    const Json document = buildSnapshot(*calc);
    Json refused = document;
    refused["tramos"][0]["lreal"] = -1;
    test::FakeServices copiedServices, movedServices;
    auto copied = fresh(copiedServices);
    auto moved = fresh(movedServices);
    ASSERT_TRUE(applySnapshot(*copied, document).applied);
    ASSERT_TRUE(applySnapshot(*moved, Json(document)).applied);
    EXPECT_EQ(withoutTimestamp(buildSnapshot(*moved)), withoutTimestamp(buildSnapshot(*copied)));
    EXPECT_EQ(moved->STATE.tramos, document["tramos"]);

    const Json before = withoutTimestamp(buildSnapshot(*moved));
    EXPECT_FALSE(applySnapshot(*moved, std::move(refused)).applied);
    EXPECT_EQ(withoutTimestamp(buildSnapshot(*moved)), before);
}

// Should applying a checked document still fail half-way (after its rows and stretches went in),
// the project as it was comes back whole: the lists the document replaced and the ones it left.
TEST_F(Project, AFailureWhileApplyingBringsTheProjectBack)
{
    fillEverything(*calc);
    calc->STATE_CIN.tramos = Json::array({{{"de", "C1"}, {"lreal", 7}}});
    const Json before = withoutTimestamp(buildSnapshot(*calc));
    Json other = buildSnapshot(*fresh(fake));
    other["proyecto"] = {{"nombre", "No debe quedar"}};
    other["gastos"]["af"] = Json::array({{{"simb", "Lo"}, {"nombre", "Lavatorio"}, {"cant", 3}, {"qi", 8}}});
    other["gastos"].erase("ac");  // left alone by the document
    other["tramos"] = Json::array({{{"de", "X"}, {"lreal", 1}}});
    other.erase("tramosC");
    bool fail = true;
    const int token = calc->subscribe([&](const std::string& topic) {
        if (topic == topics::TRAMOS && std::exchange(fail, false))
            throw std::runtime_error("falla de prueba");
    });
    EXPECT_FALSE(applySnapshot(*calc, std::move(other)).applied);
    calc->unsubscribe(token);
    EXPECT_FALSE(fail);  // it did fail where meant
    EXPECT_EQ(withoutTimestamp(buildSnapshot(*calc)), before);
}

TEST_F(Project, PresentListsReplaceAbsentKeysKeep)
{
    fillEverything(*calc);
    // Project B: no condiciones at all, empty take-off, rooms and meter uses.
    Json b = buildSnapshot(*fresh(fake));
    b.erase("condiciones");
    b["proyecto"] = {{"nombre", "Proyecto B"}};
    b["mapUsos"] = Json::array();  // a fresh view starts with one uses row; this file has none
    ASSERT_TRUE(applySnapshot(*calc, b).applied);
    EXPECT_EQ(calc->fields().text("p-inicial"), "25");  // absent key: fields unchanged
    EXPECT_EQ(calc->fields().text("rep-proyecto"), "Agua potable y alcantarillado");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Proyecto B");
    EXPECT_TRUE(calc->cubicacion.empty());  // present and empty: replaced
    EXPECT_TRUE(calc->nchRecintos.empty());
    EXPECT_TRUE(calc->mapUsos.empty());
    EXPECT_EQ(calc->ARTS.size(), 21u);  // custom fixtures are merged, never removed
}

TEST_F(Project, RecentList)
{
    for (int i = 1; i <= 9; ++i)
        cxPushRecent(*calc, "Proyecto " + std::to_string(i));
    Json list = Json::parse(fake.settings.values[RECENT_KEY]);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0]["nombre"], "Proyecto 9");
    EXPECT_EQ(list[7]["nombre"], "Proyecto 2");

    cxPushRecent(*calc, "  Proyecto 5 ");
    list = Json::parse(fake.settings.values[RECENT_KEY]);
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0]["nombre"], "Proyecto 5");
    EXPECT_EQ(list[1]["nombre"], "Proyecto 9");
    EXPECT_EQ(list[0]["fecha"], "2025-12-15T10:35:25.000Z");

    fake.settings.values[RECENT_KEY] = "{roto";
    cxPushRecent(*calc, "");
    list = Json::parse(fake.settings.values[RECENT_KEY]);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["nombre"], "Proyecto sin nombre");
}

TEST_F(Project, RecoveryCopyAfterTheLastOfABurst)
{
    fake.scheduler.advance(1000);  // past the start-up offer
    fake.settings.values.erase(RECOVERY_KEY);
    for (int i = 0; i < 5; ++i) {
        calc->typed("rep-proyecto", "Versión " + std::to_string(i));
        fake.scheduler.advance(200);
    }
    fake.scheduler.advance(1299);
    EXPECT_FALSE(fake.settings.values.count(RECOVERY_KEY));
    fake.scheduler.advance(1);
    ASSERT_TRUE(fake.settings.values.count(RECOVERY_KEY));
    EXPECT_EQ(Json::parse(fake.settings.values[RECOVERY_KEY])["proyecto"]["proy"], "Versión 4");
    EXPECT_TRUE(calc->autoSavedIndicator());
}

TEST(RecoveryOffer, RestoresTheCopyThatWasOffered)
{
    test::FakeServices fake;
    Json earlier;
    {
        auto a = makeCalculadora(fake.services());
        a->start({});
        a->typed("globalProjectName", "Sesión anterior");
        gastos::updArtCant(*a, "af", 0, "20");
        earlier = buildSnapshot(*a);
        fake.scheduler.advance(5000);
    }
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    EXPECT_FALSE(calc->recoveryOffer().visible);
    fake.scheduler.advance(800);
    ASSERT_TRUE(calc->recoveryOffer().visible);
    EXPECT_EQ(calc->recoveryOffer().nombre, "Sesión anterior");
    EXPECT_EQ(
        calc->recoveryOffer().fecha, "15-12-2025, 07:35:26");  // written 1.5 s after the change, local time (UTC−3)

    // New work writes its own recovery copy while the banner is up.
    calc->typed("globalProjectName", "Trabajo nuevo");
    fake.scheduler.advance(1500);
    restoreAutoSave(*calc);
    EXPECT_FALSE(calc->recoveryOffer().visible);
    EXPECT_EQ(calc->toastText(), "↩ Sesión restaurada correctamente");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Sesión anterior");
    EXPECT_EQ(calc->fields().text("qi-af"), "412.0");  // 20 Wc instead of 9
}

TEST(RecoveryOffer, NothingToOffer)
{
    for (const char* stored : {"", "{roto", "{\"app\": \"Caudalix Calculadora Hidráulica\"}"}) {
        SCOPED_TRACE(stored);
        test::FakeServices fake;
        if (*stored)
            fake.settings.values[RECOVERY_KEY] = stored;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        fake.scheduler.advance(1000);
        EXPECT_FALSE(calc->recoveryOffer().visible);
    }
    test::FakeServices fake;
    fake.settings.values[RECOVERY_KEY] = R"({"timestamp": "2025-12-15T10:00:00.000Z", "proyecto": {"nombre": ""}})";
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    fake.scheduler.advance(800);
    EXPECT_EQ(calc->recoveryOffer().nombre, "(sin nombre)");
    dismissBanner(*calc);
    EXPECT_FALSE(calc->recoveryOffer().visible);
    EXPECT_TRUE(fake.settings.values.count(RECOVERY_KEY));  // the copy stays
}

TEST_F(Project, HeaderDataForReports)
{
    ProjData p = getProjData(*calc);
    EXPECT_EQ(p.proj, "Caudalix");
    EXPECT_EQ(p.proy, "—");
    EXPECT_EQ(p.fecha, "15 de diciembre de 2025");
    EXPECT_EQ(p.fechaC, "15-12-2025");
    calc->typed("globalProjectName", "Casa");
    calc->typed("rep-numero", "12");
    p = getProjData(*calc);
    EXPECT_EQ(p.proj, "Casa");
    EXPECT_EQ(p.num, "12");
}

// A text member written as a number keeps its digits: a project number 20240315001 is not
// rewritten "2.0240315e+10".
TEST_F(Project, TextMembersGivenAsNumbersKeepTheirDigits)
{
    Json d = buildSnapshot(*calc);
    d["proyecto"]["numero"] = 20240315001LL;
    d["proyecto"]["etapa"] = 2.5;
    d["fosa"]["hab"] = 12.0;
    ASSERT_TRUE(applySnapshot(*calc, d).applied);
    EXPECT_EQ(calc->fields().text("rep-numero"), "20240315001");
    EXPECT_EQ(calc->fields().text("rep-etapa"), "2.5");
    EXPECT_EQ(calc->fields().text("fosa-hab"), "12");
    EXPECT_EQ(buildSnapshot(*calc)["proyecto"]["numero"], "20240315001");
}

// Whatever the project holds, "Guardar" never writes a file that opening refuses: a number the
// file format cannot hold is reported and nothing is offered, nor kept as the recovery copy.
TEST_F(Project, SaveRefusesWhatItsOwnOpeningWouldRefuse)
{
    fillEverything(*calc);
    fake.settings.values.erase(RECOVERY_KEY);
    calc->STATE.gastos.ac[0].cant = std::numeric_limits<double>::infinity();
    saveProject(*calc);
    EXPECT_TRUE(fake.documents.offers.empty());
    EXPECT_EQ(calc->toastText(), "⚠ No se pudo guardar el proyecto: «gastos.ac[0].cant» no es un número finito");
    EXPECT_FALSE(fake.settings.values.count(RECOVERY_KEY));

    calc->STATE.gastos.ac[0].cant = 3;
    saveProject(*calc);
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(problemaDelProyecto(Json::parse(fake.documents.offers[0].bytes)), "");
}

// Nesting is counted one way: 64 levels of lists open (a number inside the deepest one does
// not count as a level), 65 are refused with the one message, whether the parser or the check
// of the document sees it.
TEST_F(Project, OneNestingLimitAndOneMessage)
{
    const auto anidado = [&](int niveles) {
        std::string t = buildSnapshot(*calc).dump();
        // The document itself is one level and "cubicacion" a second.
        t.replace(t.find("\"cubicacion\":[]"), 15,
            "\"cubicacion\":[" + std::string(niveles - 2, '[') + "1" + std::string(niveles - 2, ']') + "]");
        return t;
    };
    Json ok = parseJson(anidado(JSON_MAX_DEPTH));
    ASSERT_FALSE(ok.is_discarded());
    EXPECT_EQ(problemaDelProyecto(ok), "⚠ Archivo no válido: «cubicacion[0]» debe ser un objeto");
    bool tooDeep = false;
    EXPECT_TRUE(parseJson(anidado(JSON_MAX_DEPTH + 1), &tooDeep).is_discarded());
    EXPECT_TRUE(tooDeep);
    EXPECT_FALSE(loadProjectText(*calc, anidado(JSON_MAX_DEPTH + 1), "x.json"));
    EXPECT_EQ(calc->toastText(), MSG_DEMASIADO_ANIDADO);
}
