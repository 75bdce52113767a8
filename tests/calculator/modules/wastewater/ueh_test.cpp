/*
 * Tests the wastewater fixture-unit (UEH) module through the shared calculator fixture. It covers
 * totals and collector sizes per class, the collector table lookup, and how the cold and hot
 * Gastos rows merge into the UEH list. It also covers when that list stays linked to Gastos,
 * project snapshots, clearing, invert levels and profile stretches, and report blocks. Most tests
 * type fields, run actions or navigate, then read displayed text and levels. Several rely on the
 * five-row start-up list the calculator begins with.
 */
#include <gtest/gtest.h>

#include "calculator/core/project_file.h"
#include "calculator/modules/wastewater/ueh.h"
#include "calculator/modules/wastewater/ueh_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::ueh;

namespace {

struct Ueh : test::CalculatorTest {
    // Appends a Gastos row to the hot list when hot is set, else the cold one, using simb as both
    // symbol and name with the last field 0.
    void fila(const char* simb, double cant, bool hot = false)
    {
        (hot ? calc->STATE.gastos.ac : calc->STATE.gastos.af).push_back(FixtureRow{simb, simb, cant, 0});
    }
    // Flattens the UEH list to symbol/quantity pairs so a whole list can be compared with one
    // EXPECT_EQ.
    std::vector<std::pair<std::string, double>> lista() const
    {
        std::vector<std::pair<std::string, double>> out;
        for (const UehRow& r : calc->STATE.ueh)
            out.emplace_back(r.simb, r.cant);
        return out;
    }
};

using Lista = std::vector<std::pair<std::string, double>>;

}  // namespace

// The start-up list (Wc 10, Lo 12, Bll 6, Lp 2, Ur 4) by class, RIDAA Anexo 3 units.
TEST_F(Ueh, StartUpListByClass)
{
    struct Case {
        const char* clase;
        const char *artefactos, *total, *diam, *sub;
    };
    // The fixture count stays 34 (10 + 12 + 6 + 2 + 4) in every class; only the units per fixture
    // change the total and so the diameter, e.g. 120 UEH at class 2 needs 150 mm.
    const Case cases[] = {
        {"2", "34", "120", "150 mm", "Para 120 UEH · Pendiente 2%"},
        {"1", "34", "64", "125 mm", "Para 64 UEH · Pendiente 2%"},
        {"3", "34", "140", "150 mm", "Para 140 UEH · Pendiente 2%"},
    };
    // Before a class is typed, the subtitle shows only the norm reference, not a "Para N UEH"
    // line.
    EXPECT_EQ(text("ueh-diam-sub"), "Pendiente 2% · NCh 3241");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clase);
        calc->typed("ueh-clase", c.clase);
        EXPECT_EQ(text("ueh-nartefactos"), c.artefactos);
        EXPECT_EQ(text("ueh-total"), c.total);
        EXPECT_EQ(text("ueh-diam"), c.diam);
        EXPECT_EQ(text("ueh-diam-sub"), c.sub);
    }
}

// COL_TBL at 2 %: the first row whose u2 takes the total; beyond 575 UEH the table has no row.
TEST(ColectorMinimo, FirstRowThatTakesTheLoad)
{
    struct Case {
        double total;
        int d;
        bool excede;
    };
    // Cases sit on the row edges: 3 to 4 moves 50 to 75 mm, 100 to 101 moves 125 to 150 mm, and
    // 575 is the last total carried; past it d stays 200 with excede set.
    const Case cases[] = {
        {0, 50, false},
        {3, 50, false},
        {4, 75, false},
        {100, 125, false},
        {101, 150, false},
        {575, 200, false},
        {576, 200, true},
        {600, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const Colector col = colectorMinimo(c.total);
        EXPECT_EQ(col.d, c.d);
        EXPECT_EQ(col.excede, c.excede);
    }
}

TEST_F(Ueh, TotalBeyondTheTableIsFlaggedRed)
{
    // 120 toilets giving 600 means 5 UEH each at class 2; the second list of 20 gives 100 UEH, so
    // the red level must be cleared again.
    calc->STATE.ueh = {{"Wc", "Inodoro corriente", 120}};  // 600 UEH at class 2
    calc->run("ueh", "calcular");
    EXPECT_EQ(text("ueh-total"), "600");
    EXPECT_EQ(text("ueh-diam"), "> 200 mm");
    EXPECT_EQ(calc->fields().level("ueh-diam"), Level::Red);
    EXPECT_NE(text("ueh-diam-sub").find("excede la tabla"), std::string::npos);

    calc->STATE.ueh = {{"Wc", "Inodoro corriente", 20}};
    calc->run("ueh", "calcular");
    EXPECT_EQ(text("ueh-diam"), "125 mm");
    EXPECT_EQ(calc->fields().level("ueh-diam"), Level::None);
}

// Cold rows, then hot rows; one row per symbol with the larger quantity, in the order first met.
TEST_F(Ueh, MergeRuleOfTheGastosLists)
{
    struct Case {
        std::vector<std::pair<const char*, double>> af, ac;
        Lista esperada;
    };
    // First case: Lp is 1 cold and 2 hot, so 2 is kept at Lp's cold position. Second: the row with
    // an empty symbol and the one with quantity 0 are dropped. Third: with no cold rows, hot order
    // stands.
    const Case cases[] = {
        {{{"Wc", 4}, {"Lp", 1}}, {{"Lp", 2}, {"Bll", 3}}, {{"Wc", 4}, {"Lp", 2}, {"Bll", 3}}},
        {{{"Lo", 5}, {"", 3}, {"Wc", 0}}, {{"Lo", 2}}, {{"Lo", 5}}},
        {{}, {{"Bll", 6}, {"Lo", 1}}, {{"Bll", 6}, {"Lo", 1}}},
    };
    for (const Case& c : cases) {
        // The lists are cleared per case because fila only appends.
        calc->STATE.gastos.af.clear();
        calc->STATE.gastos.ac.clear();
        for (auto [s, n] : c.af)
            fila(s, n);
        for (auto [s, n] : c.ac)
            fila(s, n, true);
        Lista got;
        for (const UehRow& r : filasDesdeGastos(*calc))
            got.emplace_back(r.simb, r.cant);
        EXPECT_EQ(got, c.esperada);
    }
}

TEST_F(Ueh, ButtonAsksBeforeReplacingAHandMadeList)
{
    calc->STATE.gastos.af.clear();
    calc->STATE.gastos.ac.clear();
    // With both lists empty the button stops at a toast and asks nothing.
    syncUEHfromGastosBtn(*calc);
    EXPECT_EQ(calc->toastText(), "Primero defina artefactos en el panel Gastos.");
    EXPECT_TRUE(fake.prompt.questions.empty());

    fila("Wc", 4);
    // Declining keeps the five-row start-up list and leaves the link off.
    fake.prompt.answer = false;
    syncUEHfromGastosBtn(*calc);  // the start-up sample is a hand-made list
    ASSERT_EQ(fake.prompt.questions.size(), 1u);
    EXPECT_EQ(calc->STATE.ueh.size(), 5u);
    EXPECT_FALSE(calc->STATE.uehLinked);

    fake.prompt.answer = true;
    syncUEHfromGastosBtn(*calc);
    EXPECT_EQ(lista(), (Lista{{"Wc", 4}}));
    EXPECT_TRUE(calc->STATE.uehLinked);
    EXPECT_EQ(text("ueh-link-badge"), "🔗 Vinculado a Gastos");
    EXPECT_EQ(calc->toastText(), "UEH actualizado: 1 artefacto(s) traídos de Gastos");

    // Questions were asked at the two earlier calls; a linked list is replaced without a third.
    syncUEHfromGastosBtn(*calc);  // linked: no question
    EXPECT_EQ(fake.prompt.questions.size(), 2u);
}

TEST_F(Ueh, LinkedListFollowsGastosUntilEditedByHand)
{
    calc->STATE.ueh.clear();
    calc->STATE.gastos.af = {FixtureRow{"Lo", "Lavatorio", 3, 8}};
    calc->STATE.gastos.ac.clear();
    // Navigation alone links because the UEH list was emptied just before.
    calc->navGo("ueh", "as");  // entering with an empty list links silently
    EXPECT_TRUE(calc->STATE.uehLinked);
    EXPECT_EQ(lista(), (Lista{{"Lo", 3}}));

    calc->run("gastos", "add-af");
    calc->STATE.gastos.af.back() = FixtureRow{"Wc", "Inodoro corriente", 2, 10};
    // Writing the row directly does not rebuild the list; the notify on "gastos.af" does.
    calc->notify("gastos.af");
    EXPECT_EQ(lista(), (Lista{{"Lo", 3}, {"Wc", 2}}));

    // A hand edit of row 0 breaks the link, so the later notify leaves Lo at 7.
    updUEHCant(*calc, 0, "7");
    EXPECT_FALSE(calc->STATE.uehLinked);
    EXPECT_EQ(text("ueh-link-badge"), "✎ Edición manual");
    calc->notify("gastos.af");
    EXPECT_EQ(lista(), (Lista{{"Lo", 7}, {"Wc", 2}}));
}

TEST_F(Ueh, EnteringWithAListDoesNotLink)
{
    // The start-up list of five rows is kept and not linked.
    calc->navGo("ueh", "as");
    EXPECT_FALSE(calc->STATE.uehLinked);
    EXPECT_EQ(calc->STATE.ueh.size(), 5u);
}

// An opened project's list wins: the Gastos rows it loads do not rebuild it, and the link is off.
TEST_F(Ueh, OpenedProjectListWinsOverTheLink)
{
    calc->STATE.ueh.clear();
    calc->navGo("ueh", "as");
    ASSERT_TRUE(calc->STATE.uehLinked);
    Json snap = buildSnapshot(*calc);
    // The loaded list has one Lp row; 24 UEH at class 3 means 8 units per Lp. The link was on just
    // before and must be off after loading.
    snap["ueh"] = Json::array({{{"simb", "Lp"}, {"nombre", "Lavaplatos"}, {"cant", 3}}});
    snap["uehClase"] = "3";
    ASSERT_TRUE(applySnapshot(*calc, snap).applied);
    EXPECT_FALSE(calc->STATE.uehLinked);
    EXPECT_EQ(lista(), (Lista{{"Lp", 3}}));
    EXPECT_EQ(text("ueh-total"), "24");
}

TEST_F(Ueh, ClearEmptiesTheListOnly)
{
    // Class and levels are set first so the clear can be seen to reset results but keep the class.
    calc->typed("ueh-clase", "3");
    calc->run("ueh", "cotas");
    calc->openClear("ueh");
    calc->answerClear(true);
    EXPECT_TRUE(calc->STATE.ueh.empty());
    EXPECT_EQ(text("ueh-total"), "0");
    EXPECT_EQ(text("ueh-diam"), "50 mm");
    EXPECT_EQ(text("cota-r-cre"), "—");
    EXPECT_EQ(text("ueh-clase"), "3");
}

// CRE = CT − h; CRS = CRE − i/100 × L; H final = CT − CRS. Empty or 0 takes the default.
TEST_F(Ueh, CalcCotas)
{
    struct Case {
        const char *ct, *l, *pend, *prof;
        const char *cre, *crs, *hini, *hfin;
    };
    // The second case gives the first case's results, so blanks and a 0 slope fall back to
    // defaults. The third reads "1,2" as 1.2: CRE 50 − 1.2 = 48.8, CRS 48.8 − 0.03 × 20 = 48.2, H
    // final 50 − 48.2 = 1.8.
    const Case cases[] = {
        {"100", "10", "2", "0.6", "99.400", "99.200", "0.600", "0.800"},
        {"", "", "0", "", "99.400", "99.200", "0.600", "0.800"},
        {"50", "20", "3", "1,2", "48.800", "48.200", "1.200", "1.800"},
    };
    for (const Case& c : cases) {
        // CRS differs in every case, so it names the failing case.
        SCOPED_TRACE(c.crs);
        calc->typed("cota-ct", c.ct);
        calc->typed("cota-l", c.l);
        calc->typed("cota-pend", c.pend);
        calc->typed("cota-prof", c.prof);
        calc->run("ueh", "cotas");
        EXPECT_EQ(text("cota-r-cre"), c.cre);
        EXPECT_EQ(text("cota-r-crs"), c.crs);
        EXPECT_EQ(text("cota-r-hini"), c.hini);
        EXPECT_EQ(text("cota-r-hfin"), c.hfin);
    }
}

// Inverts carried from chamber to chamber; slopes graded 3 %–15 % inside, 3 %–33 % to the collector.
TEST(PerfilCalculado, CarriesTheInvertAndGradesTheSlopes)
{
    // Each stretch gives type, terrain at start and end, length and slope in percent.
    const std::vector<TramoPerfil> tramos = {
        {"int", 100.00, 99.80, 10, 3},
        {"int", 99.80, 99.50, 10, 20},
        {"ud", 99.50, 99.00, 10, 20},
        {"int", 99.00, 98.90, 4, 2.5},
    };
    // From 99.20 the first stretch drops 3 % × 10 = 0.30 to 98.90; depths are 100 − 99.20 = 0.80
    // and 99.80 − 98.90 = 0.90. The 20 % inner stretch exceeds 15 %, the 20 % "ud" one is within
    // 33 %, and 2.5 % is under 3 %.
    const auto r = perfilCalculado(99.20, tramos);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(*r[0].r1, 98.90, 1e-9);
    EXPECT_NEAR(*r[0].profIni, 0.80, 1e-9);
    EXPECT_NEAR(*r[0].profFin, 0.90, 1e-9);
    EXPECT_NEAR(*r[1].r0, 98.90, 1e-9);
    const char* estados[] = {"OK", "Revisar (>15%)", "OK", "Justificar (<3%)"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(r[i].estado, estados[i]) << i;

    // Without a start invert no levels or depths are given, yet each slope is still graded; only a
    // stretch without a slope gets "—".
    const auto sinR0 = perfilCalculado(std::nullopt, tramos);
    for (const TramoCalculado& t : sinR0) {
        EXPECT_FALSE(t.r0 || t.r1 || t.profIni || t.profFin);
        EXPECT_NE(t.estado, "—");
    }
    EXPECT_EQ(perfilCalculado(99.2, {{"int", 100, 99, 10, std::nullopt}}).front().estado, "—");
}

TEST_F(Ueh, NewProfileStretchCopiesTypeAndTerrain)
{
    EXPECT_TRUE(calc->fields().visible("ueh-perfil-vacio"));
    uehPerfilAdd(*calc);
    uehPerfilSet(*calc, 0, "tipo", "ud");
    uehPerfilSet(*calc, 0, "ct1", "99.80");
    // The second stretch takes the first's type, and its start terrain is the first's end terrain.
    uehPerfilAdd(*calc);
    EXPECT_EQ(calc->STATE.uehPerfil[1]["tipo"], "ud");
    EXPECT_EQ(calc->STATE.uehPerfil[1]["ct0"], "99.80");
    EXPECT_FALSE(calc->fields().visible("ueh-perfil-vacio"));
}

TEST_F(Ueh, ReportSections)
{
    // The start-up list in print gives three tiles: total 120 in the second, 150 mm in green in
    // the third.
    const auto print = uehReporte(*calc, report::Target::Print);
    ASSERT_EQ(print.size(), 1u);
    const report::Block* tiles = nullptr;
    for (const report::Block& b : print.front().blocks)
        if (b.kind == report::Block::Kind::Tiles)
            tiles = &b;
    ASSERT_TRUE(tiles);
    ASSERT_EQ(tiles->tiles.size(), 3u);
    EXPECT_EQ(tiles->tiles[1].value, "120");
    EXPECT_EQ(tiles->tiles[2].value, "150 mm");
    EXPECT_EQ(tiles->tiles[2].tone, Tone::Green);

    // 600 UEH exceeds the table, so the preview's diameter tile turns red; that target shows two
    // tiles.
    calc->STATE.ueh = {{"Wc", "Inodoro corriente", 120}};
    const auto previa = uehReporte(*calc, report::Target::Preview);
    for (const report::Block& b : previa.front().blocks)
        if (b.kind == report::Block::Kind::Tiles) {
            ASSERT_EQ(b.tiles.size(), 2u);
            EXPECT_EQ(b.tiles[1].tone, Tone::Red);
        }

    // An empty list makes the Word report carry the no-data text.
    calc->STATE.ueh.clear();
    bool vacio = false;
    const auto word = uehReporte(*calc, report::Target::Word);
    for (const report::Block& b : word.front().blocks)
        vacio = vacio || b.text == report::SIN_DATOS_INGRESADOS;
    EXPECT_TRUE(vacio);
}

// A fixture outside the catalog counts its own units, kept by the project file; without them, 0.
TEST_F(Ueh, RowOutsideTheCatalogCountsItsOwnUnits)
{
    // Xq counts its own 4 units, Yq has none and counts 0, and Lo takes the catalog's 2, not its
    // own 9.
    calc->STATE.ueh = {{"Xq", "Equipo especial", 2, 4.0}, {"Yq", "", 3, std::nullopt}, {"Lo", "Lavatorio", 1, 9.0}};
    calc->run("ueh", "calcular");
    EXPECT_EQ(text("ueh-total"), "10");  // 2 × 4 + 3 × 0 + 1 × 2 (the catalog wins)
    const Json snap = buildSnapshot(*calc);
    calc->STATE.ueh.clear();
    ASSERT_TRUE(applySnapshot(*calc, snap).applied);
    ASSERT_EQ(calc->STATE.ueh.size(), 3u);
    // The snapshot keeps each row's own units, including their absence.
    EXPECT_EQ(calc->STATE.ueh[0].ueh, 4.0);
    EXPECT_FALSE(calc->STATE.ueh[1].ueh.has_value());
    EXPECT_EQ(text("ueh-total"), "10");
}
