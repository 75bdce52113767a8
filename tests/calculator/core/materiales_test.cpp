/*
 * Tests the pipe catalog. It covers the built-in materials and the Hazen-Williams C a stretch
 * gets, fittings and collector sizes, grouped choice lists and reference columns, the strict
 * typed-number parser, and the card that adds custom diameters, along with deleting them. The
 * fixture types into the card's fields and calls saveDiametro, then checks calc->MATERIALES,
 * toasts and field texts. Deletion asks through fake.prompt, whose answer decides whether a record
 * goes, and stretches that used a deleted diameter keep its values in their own records.
 */
#include <gtest/gtest.h>

#include <map>

#include "calculator/core/materiales.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Materiales : test::CalculatorTest {
    // The card is opened only when hidden, because toggleAddDiametro also closes it. Every field
    // is typed, so empty c or fab values clear what an earlier case left.
    void fill(const char* familia, const char* nominal, const char* dint, const char* c = "", const char* fab = "")
    {
        if (!calc->fields().visible("diam-card"))
            toggleAddDiametro(*calc);
        calc->typed("diam-familia", familia);
        calc->typed("diam-nominal", nominal);
        calc->typed("diam-dint", dint);
        calc->typed("diam-c", c);
        calc->typed("diam-fab", fab);
    }
};

}  // namespace

TEST(Catalogo, BuiltInRecordsAndCoefficients)
{
    const auto& base = MATERIALES_BASE();
    // Every built-in record has its family's getC value and is not custom. The per-family counts
    // 9+14+10+7+6 add up to 46.
    ASSERT_EQ(base.size(), 46u);
    std::map<std::string, int> porFamilia;
    for (const Material& m : base) {
        ++porFamilia[m.familia];
        EXPECT_EQ(m.C, getC(m.familia)) << m.label;
        EXPECT_FALSE(m.custom);
    }
    EXPECT_EQ(porFamilia, (std::map<std::string, int>{{"ppr", 9}, {"pvc", 14}, {"cu", 10}, {"hdpe", 7}, {"acero", 6}}));

    struct Case {
        const char* mat;
        const char* familia;
        std::optional<double> propio;
        double C;
    };
    // Precedence as traced: a record found by label gives its C even over a passed family and C
    // ("Cobre…" gives 130 despite "ppr" and 99). Without a record the stretch's own C wins (140).
    // Otherwise the family's C applies: 150 for an unknown family, and ppr's 145 when the family
    // is empty.
    const Case cases[] = {
        {"PPR 40mm", "ppr", std::nullopt, 145}, {"Acero galv. 1\"", "acero", std::nullopt, 120},
        {"Cobre cu25 (1\")", "ppr", 99.0, 130},  // the record's C wins over anything the stretch says
        {"Ya no existe", "ppr", std::nullopt, 145}, {"Ya no existe", "cu", std::nullopt, 130},
        {"Ya no existe", "xyz", std::nullopt, 150}, {"Ya no existe", "", std::nullopt, 145},  // no family: ppr
        {"Ya no existe", "otro", 140.0, 140},  // its own C, kept when its diameter was deleted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mat) + " / " + c.familia);
        EXPECT_EQ(coefTramo(base, c.mat, c.familia, c.propio), c.C);
    }
}

TEST(Catalogo, FittingsAndCollectors)
{
    ASSERT_EQ(FITTINGS().size(), 19u);
    EXPECT_EQ(fittingTexto(FITTINGS().front()), "— Sin singularidad — (K=0)");
    EXPECT_EQ(fittingTexto(*fittingPorLabel("Válvula de pie")), "Válvula de pie (K=1.75)");
    EXPECT_EQ(fittingPorLabel("Válvula tipo globo, abierta")->K, 10);
    EXPECT_EQ(fittingPorLabel("Curva 22°30\"")->K, 0.1);
    EXPECT_EQ(fittingPorLabel("Codo 91°"), nullptr);
    const auto opciones = opcionesFitting();
    ASSERT_EQ(opciones.size(), 19u);
    EXPECT_EQ(opciones[1].value, "Codo 90°");
    EXPECT_EQ(opciones[1].text, "Codo 90° (K=0.9)");

    // The first collector whose u2 takes the load; the largest when none does.
    const std::pair<double, int> cases[] = {
        {0, 50}, {3, 50}, {4, 75}, {45, 100}, {46, 125}, {216, 150}, {217, 200}, {575, 200}, {900, 200}};
    for (const auto& [carga, d] : cases) {
        SCOPED_TRACE(carga);
        EXPECT_EQ(colectorPara(carga).d, d);
    }
    EXPECT_EQ(colectorPara(100).u4, 140);
}

TEST(Catalogo, GroupedChoices)
{
    std::vector<Material> cat = MATERIALES_BASE();
    // Adds one "otro" record and one PPR record, so 46 + 2 = 48 choices. The added PPR lands at
    // index 9, after the nine built-in PPR, which pushes "PVC Tipo 10" to index 10.
    cat.push_back({"DN40", "otro", 38, 140, std::nullopt, true, false});
    cat.push_back({"PPR 28mm", "ppr", 22.1, 145, std::string("Vesbo"), true, false});
    const auto o = opcionesMaterial(cat);
    ASSERT_EQ(o.size(), 48u);
    EXPECT_EQ(o.front().value, "PPR 20mm");
    EXPECT_EQ(o.front().group, "PPR");
    EXPECT_EQ(o[9].value, "PPR 28mm");  // an added PPR follows the built-in ones of its family
    EXPECT_EQ(o[10].group, "PVC Tipo 10");
    EXPECT_EQ(o[24].group, "Cobre");
    EXPECT_EQ(o.back().value, "DN40");
    EXPECT_EQ(o.back().group, "Otro");

    // The flag changes the list's length (16 against 13). The text drops the inch part that the
    // value keeps.
    const auto g = opcionesMaterialGlobal(true);
    ASSERT_EQ(g.size(), 16u);
    EXPECT_EQ(g[5].value, "PVC T10 25mm (3/4\")");
    EXPECT_EQ(g[5].text, "PVC T10 25mm");  // without the inch part
    EXPECT_EQ(g[10].text, "Cobre cu19 (3/4\")");
    EXPECT_EQ(g.back().group, "HDPE");
    EXPECT_EQ(opcionesMaterialGlobal(false).size(), 13u);
}

TEST(Catalogo, Reference)
{
    std::vector<Material> cat = MATERIALES_BASE();
    // One column per family present, five for the built-in records, each titled with its family
    // and C. An added "otro" record makes a sixth column, and its rows carry custom and
    // fabricante.
    auto cols = refDiametros(cat);
    ASSERT_EQ(cols.size(), 5u);
    EXPECT_EQ(cols[0].titulo, "PPR PN-20 · C=145");
    EXPECT_EQ(cols[4].titulo, "Acero Galv. · C=120");
    const RefFila& cu13 = cols[2].filas[0];
    EXPECT_EQ(cu13.label, "Cobre cu13 (1/2\")");
    EXPECT_EQ(cu13.nominal, "cu13 (1/2\")");
    EXPECT_EQ(cu13.dint, "14.5");
    EXPECT_EQ(cols[4].filas[2].nominal, "1\"");

    cat.push_back({"DN40", "otro", 38, 140, std::string("Tigre"), true, false});
    cols = refDiametros(cat);
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_EQ(cols[5].titulo, "Otro · C=140");
    EXPECT_EQ(cols[5].filas[0].nominal, "DN40");
    EXPECT_TRUE(cols[5].filas[0].custom);
    EXPECT_EQ(cols[5].filas[0].fabricante, "Tigre");
}

TEST(Catalogo, TypedNumbers)
{
    // Stricter than the readers that allow unit text. The trimmed text must be one whole number
    // with a comma or point decimal, so "12 mm", "1,234.5" and "0x10" are refused.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"32.6", 32.6},
        {" 32,6 ", 32.6},
        {"-2", -2.0},
        {"1e3", 1000.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12 mm", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,234.5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& [t, v] : cases) {
        SCOPED_TRACE(t);
        EXPECT_EQ(parseTypedNumber(t), v);
    }
}

TEST_F(Materiales, AddCardValidation)
{
    // The card opens on family ppr with diam-c hidden, and diam-c appears only for "otro".
    toggleAddDiametro(*calc);
    EXPECT_TRUE(calc->fields().visible("diam-card"));
    EXPECT_EQ(text("diam-toggle"), "✕ Cerrar");
    EXPECT_EQ(text("diam-familia"), "ppr");
    EXPECT_FALSE(calc->fields().visible("diam-c"));
    calc->typed("diam-familia", "otro");
    EXPECT_TRUE(calc->fields().visible("diam-c"));

    struct Case {
        const char *familia, *nominal, *dint, *c, *error;
    };
    // Every case fails, so the catalog stays at 46 and the card stays open. A blank nominal counts
    // as missing, and a C of -5 as not given. The duplicate check ignores case and puts "PPR "
    // before a ppr nominal, so "32mm" matches "PPR 32mm".
    const Case cases[] = {
        {"ppr", "  ", "20", "", "⚠ El diámetro nominal es obligatorio."},
        {"ppr", "28mm", "", "", "⚠ El Ø interior debe ser mayor a 0."},
        {"ppr", "28mm", "0", "", "⚠ El Ø interior debe ser mayor a 0."},
        {"ppr", "28mm", "abc", "", "⚠ El Ø interior debe ser mayor a 0."},
        {"otro", "DN40", "38", "", "⚠ Debe ingresar el coeficiente C para materiales personalizados."},
        {"otro", "DN40", "38", "-5", "⚠ Debe ingresar el coeficiente C para materiales personalizados."},
        {"otro", "DN40", "38", "300", "⚠ El coeficiente C de Hazen-Williams debe estar entre 50 y 200."},
        {"ppr", "32mm", "26", "", "⚠ El diámetro \"PPR 32mm\" ya existe en el catálogo."},
        {"otro", "ppr 40MM", "30", "140", "⚠ El diámetro \"ppr 40MM\" ya existe en el catálogo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fill(c.familia, c.nominal, c.dint, c.c);
        saveDiametro(*calc);
        EXPECT_EQ(text("diam-error"), c.error);
        EXPECT_EQ(calc->MATERIALES.size(), 46u);
        EXPECT_TRUE(calc->fields().visible("diam-card"));
    }

    // Opening the card again empties it.
    toggleAddDiametro(*calc);
    toggleAddDiametro(*calc);
    EXPECT_EQ(text("diam-nominal"), "");
    EXPECT_EQ(text("diam-error"), "");
    EXPECT_FALSE(calc->fields().visible("diam-c"));
}

TEST_F(Materiales, AddedDiametersJoinTheChoicesAndTheFile)
{
    // "22,1" is read as 22.1. A ppr diameter takes its family's C of 145, its label becomes "PPR "
    // + nominal, and saving closes the card.
    fill("ppr", "28mm", "22,1", "", "Vesbo");
    saveDiametro(*calc);
    EXPECT_EQ(calc->toastText(), "✓ Diámetro \"PPR 28mm\" (Ø22.1mm) agregado al catálogo");
    EXPECT_FALSE(calc->fields().visible("diam-card"));
    EXPECT_EQ(text("diam-toggle"), "＋ Agregar diámetro");
    const Material& m = calc->MATERIALES.back();
    EXPECT_EQ(m.label, "PPR 28mm");
    EXPECT_EQ(m.C, 145);
    EXPECT_EQ(m.dint, 22.1);
    EXPECT_EQ(m.fabricante, "Vesbo");
    EXPECT_TRUE(m.custom);

    // An "otro" record keeps its typed C, and an empty manufacturer is stored as nullopt, not as
    // an empty string.
    fill("otro", "DN40", "38", "140");
    saveDiametro(*calc);
    EXPECT_EQ(calc->MATERIALES.back().C, 140);
    EXPECT_EQ(calc->MATERIALES.back().fabricante, std::nullopt);
    const auto o = opcionesMaterial(calc->MATERIALES);
    EXPECT_EQ(o.back().value, "DN40");
    EXPECT_EQ(o.back().group, "Otro");
    EXPECT_EQ(refDiametros(calc->MATERIALES).back().titulo, "Otro · C=140");
}

TEST_F(Materiales, DeletingAnUnusedDiameterAsksTheQuestionAsWritten)
{
    fill("otro", "DN40", "38", "140");
    saveDiametro(*calc);
    // Answering no asks the question and keeps the record (47). Answering yes removes it with a
    // toast. A built-in record is neither asked about nor removed, so the question count stays at
    // 2.
    fake.prompt.answer = false;
    deleteCustomDiam(*calc, "DN40");
    ASSERT_EQ(fake.prompt.questions.size(), 1u);
    EXPECT_EQ(fake.prompt.questions[0],
        "¿Eliminar \"DN40\" del catálogo?\nSi hay tramos usando este diámetro, quedarán con el valor previo.");
    EXPECT_EQ(calc->MATERIALES.size(), 47u);  // "no" keeps it
    fake.prompt.answer = true;
    deleteCustomDiam(*calc, "DN40");
    EXPECT_EQ(calc->MATERIALES.size(), 46u);
    EXPECT_EQ(calc->toastText(), "Diámetro \"DN40\" eliminado");

    deleteCustomDiam(*calc, "PPR 40mm");  // built-in: never asked, never removed
    EXPECT_EQ(fake.prompt.questions.size(), 2u);
    EXPECT_EQ(calc->MATERIALES.size(), 46u);
}

// A custom diameter in use: the question names the stretches, and deleting leaves them with
// their inner diameter and the C they were computed with (140, not the 150 of an unknown family).
TEST_F(Materiales, DeletingADiameterInUseKeepsTheStretchesAsTheyWere)
{
    fill("otro", "DN40", "38", "140");
    saveDiametro(*calc);
    // Three stretches use DN40: the first perdidas stretch, named with its nodes N1 → N2; the
    // second, named only "n.º 2" since it has no nodes; and one cinetico stretch. So the question
    // counts 3.
    calc->typed("material-global", "DN40");  // not among the global choices, but a catalog label
    perdidas::addTramo(*calc);
    perdidas::editTramo(*calc, 0, "de", "N1");
    perdidas::editTramo(*calc, 0, "a", "N2");
    perdidas::editTramo(*calc, 0, "lreal", "10");
    perdidas::editTramo(*calc, 0, "qmpManual", "80");
    perdidas::addTramo(*calc);
    cinetico::addTramoCinetico(*calc);
    cinetico::selMatTramoC(*calc, 0, "DN40");
    const std::string before = text("pres-min-r");
    // The result and the export C are captured before deleting, so the test can compare them after
    // recalculating.
    const double cBefore = perdidas::calcTramosExport(*calc)[0].C;
    ASSERT_EQ(cBefore, 140);

    deleteCustomDiam(*calc, "DN40");
    ASSERT_EQ(fake.prompt.questions.size(), 1u);
    EXPECT_EQ(fake.prompt.questions[0],
        "¿Eliminar \"DN40\" del catálogo?\n"
        "Lo usan 3 tramo(s): P.Carga L.Equiv. n.º 1 (N1 → N2), n.º 2; P.Carga Cinético n.º 1.\n"
        "Esos tramos conservarán su Ø interior (38 mm) y su C (140).");
    // The catalog record is gone, but the stretch records keep mat, dint, familia and C. So the
    // export still gives 140, not the 150 of an unknown family, and pres-min-r comes out
    // unchanged.
    EXPECT_EQ(materialPorLabel(calc->MATERIALES, "DN40"), nullptr);
    const Json& rec = calc->STATE.tramos[0];
    EXPECT_EQ(rec["mat"], "DN40");
    EXPECT_EQ(rec["dint"], 38);
    EXPECT_EQ(rec["familia"], "otro");
    EXPECT_EQ(rec["C"], 140);
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["C"], 140);
    EXPECT_EQ(perdidas::calcTramosExport(*calc)[0].C, 140);
    calc->run("perdidas", "calcular");
    EXPECT_EQ(text("pres-min-r"), before);

    // Choosing a catalog pipe again drops the stretch's own C.
    perdidas::selMatTramo(*calc, 0, "PPR 40mm");
    EXPECT_FALSE(calc->STATE.tramos[0].contains("C"));
}

TEST_F(Materiales, ReferenceToggles)
{
    EXPECT_FALSE(calc->fields().visible("diam-ref-body"));
    EXPECT_EQ(text("diam-ref-toggle"), "▼ expandir");
    // The reference body starts hidden. Both panels share one toggle, so perdidas opens it and
    // cinetico closes it.
    calc->run("perdidas", "diam-ref-toggle");
    EXPECT_TRUE(calc->fields().visible("diam-ref-body"));
    EXPECT_EQ(text("diam-ref-toggle"), "▲ contraer");
    calc->run("cinetico", "diam-ref-toggle");  // the same section in every panel that shows it
    EXPECT_FALSE(calc->fields().visible("diam-ref-body"));
}
