// The report documents: which sections enter them, the issuer they carry, the HTML the print and
// preview documents are made of (golden files for a small project), the section marks of the
// selector and the texts that must stay inert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/html.h"
#include "calculator/reports/informe.h"
#include "calculator_fixture.h"

using namespace cx;
using report::Target;

namespace {

// Fixture over test::CalculatorTest, which supplies `calc` and the `fake` services; its helpers
// fill one fixed project and read back the section keys of a built document.
struct Documentos : test::CalculatorTest {
    // A small project: three washbasins on the cold list and a tank for ten people.
    void proyectoPequeno()
    {
        // Report header fields; the name and the number typed here are texts that
        // KeyValuesOfTheSmallProjectReachTheDocument later looks for in the HTML.
        calc->typed("rep-proyecto", "Edificio Los Aromos");
        calc->typed("rep-ubicacion", "Av. Central 123");
        calc->typed("rep-proyectista", "M. Rojas");
        calc->typed("rep-numero", "IH-2026-014");
        calc->typed("rep-etapa", "Proyecto");
        // Both fixture lists are emptied first, so the cold list ends up holding exactly the one
        // row added below and the hot list stays empty, whatever the base fixture preloaded.
        calc->STATE.gastos.af.clear();
        calc->STATE.gastos.ac.clear();
        // Adds row 0 to "af", picks the fixture with symbol "Lo" and sets its quantity to 3; the
        // documents built from this project are expected to show values derived from that row,
        // such as "24.0" and "15.54".
        gastos::addArtRow(*calc, "af");
        gastos::selArt(*calc, "af", 0, "Lo");
        gastos::updArtCant(*calc, "af", 0, "3");
        // Tank inputs are typed before the "calcular" action runs, so the module computes from
        // them; 10 users × 150 gives 1500 L, and 1.5 m³ plus 20 % is the "1.80" the key-values
        // test expects.
        calc->typed("est-usuarios", "10");
        calc->typed("est-dot", "150");
        calc->typed("est-tipo", "1");
        calc->run("estanque", "calcular");
        // A second computed module, so the complete documents carry more than the fixture and tank
        // sections.
        calc->typed("peas-nviv", "40");
        calc->run("peas", "calcular");
    }
    // Keeps the order and any duplicates of the section keys, so a test can compare the whole
    // sequence (the print "all" list holds "fosa" four times).
    std::vector<std::string> claves(const report::Documento& d) const
    {
        std::vector<std::string> out;
        for (const report::Section& s : d.secciones)
            out.push_back(s.key);
        return out;
    }
};

// Binary mode keeps the bytes exactly as written, with no newline translation, so they compare
// byte for byte with the generated HTML.
std::string leer(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Compares with the golden file; CX_UPDATE_GOLDEN=1 writes it instead (then read it by eye).
void comparaConDorado(const std::string& nombre, const std::string& html)
{
    // Golden files live in the directory named by CX_GOLDEN_DIR, one file per name.
    const std::filesystem::path ruta = std::filesystem::path(CX_GOLDEN_DIR) / nombre;
    // Only the presence of the variable is tested, so any value, even "0", rewrites the file and
    // skips the comparison.
    if (std::getenv("CX_UPDATE_GOLDEN")) {
        std::ofstream(ruta, std::ios::binary) << html;
        return;
    }
    // A fatal assertion in a void helper only leaves this helper; the calling test goes on to its
    // next comparison.
    ASSERT_TRUE(std::filesystem::exists(ruta)) << ruta;
    EXPECT_EQ(leer(ruta), html) << "difiere de " << ruta << " (CX_UPDATE_GOLDEN=1 lo reescribe)";
}

// cxInc decides whether a section enters a document: a single-module request carries only its own
// section and ignores the exclusions, while "all" carries every section that is not excluded.
TEST(InclusionRule, SingleModuleCarriesOnlyItselfCompleteHonoursTheSelection)
{
    // One row of the rule table: the section asked about, the document requested, the unticked
    // sections and the expected verdict.
    struct Caso {
        const char* seccion;
        const char* pedido;
        report::Exclusion excluidas;
        bool incluida;
    };
    const Caso casos[] = {
        {"gastos", "gastos", {}, true},
        {"estanque", "gastos", {}, false},
        {"gastos", "gastos", {"gastos"}, true},  // a module's own PDF ignores the last selection
        {"gastos", "all", {}, true},
        {"gastos", "all", {"gastos"}, false},
        {"estanque", "all", {"gastos"}, true},
        {"resumen", "all", {"resumen", "bomba"}, false},
    };
    // Each failure names the section and the request, so the failing row of the table shows
    // directly.
    for (const Caso& c : casos)
        EXPECT_EQ(report::cxInc(c.seccion, c.pedido, c.excluidas), c.incluida) << c.seccion << " en " << c.pedido;
}

TEST_F(Documentos, TitlesAndOrderOfEachDocument)
{
    proyectoPequeno();
    // Titles depend on both the target and the key: the same "all" is named differently for print
    // and for preview.
    EXPECT_EQ(report::tituloDocumento(Target::Print, "all"), "Memoria de Cálculo Completa");
    EXPECT_EQ(report::tituloDocumento(Target::Preview, "all"), "Informe Completo");
    EXPECT_EQ(report::tituloDocumento(Target::Print, "gastos"), "Gastos por Artefacto");
    EXPECT_EQ(report::tituloDocumento(Target::Preview, "resumen"), "Resumen Ejecutivo");
    EXPECT_EQ(report::tituloDocumento(Target::Print, "resumen"), "Cálculo");  // the print document has none

    // Print "all" order: a module may contribute several sections ("fosa" four times), and
    // "resumen" never appears in print.
    const auto impresion = report::armarDocumento(*calc, Target::Print, "all");
    EXPECT_EQ(claves(impresion),
        (std::vector<std::string>{"alluvias", "acs", "solar", "arranque", "gastos", "medidor", "perdidas", "cinetico",
            "ueh", "fosa", "fosa", "fosa", "fosa", "humedal", "estanque", "bomba", "rci", "nch2485", "cubicacion"}));
    // The preview puts the summary first, ahead of every module section.
    const auto previa = report::armarDocumento(*calc, Target::Preview, "all");
    EXPECT_EQ(previa.secciones.front().key, "resumen");
    // "⬇️ Descargar" of the summary: the print document has no section for it.
    EXPECT_TRUE(report::armarDocumento(*calc, Target::Print, "resumen").secciones.empty());
    // Excluding every key except "estanque" leaves that one section; "resumen" in the list changes
    // nothing for print, which never carries it.
    const auto soloTanque = report::armarDocumento(*calc, Target::Print, "all",
        {"alluvias", "acs", "solar", "arranque", "gastos", "medidor", "perdidas", "cinetico", "ueh", "fosa", "humedal",
            "bomba", "rci", "nch2485", "cubicacion", "resumen"});
    EXPECT_EQ(claves(soloTanque), std::vector<std::string>{"estanque"});
}

TEST_F(Documentos, GoldenHtmlOfASmallProject)
{
    proyectoPequeno();
    // Four independent golden comparisons; with CX_UPDATE_GOLDEN set, each one rewrites its file
    // instead of comparing.
    comparaConDorado("estanque.html", report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "estanque")));
    comparaConDorado("completo.html", report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "all")));
    // Every section unticked but the fixture flows', whichever modules the program has.
    report::Exclusion otras;
    for (const report::ModuloInforme& m : report::CX_MOD_ORDER())
        if (std::string(m.clave) != "gastos")
            otras.insert(m.clave);
    comparaConDorado(
        "solo_gastos.html", report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "all", otras)));
    comparaConDorado("previa.html", report::htmlDocumento(report::armarDocumento(*calc, Target::Preview, "all")));
}

TEST_F(Documentos, KeyValuesOfTheSmallProjectReachTheDocument)
{
    proyectoPequeno();
    // Every expected text comes from proyectoPequeno: header name and number, fixture total,
    // installation flow, tank volume and the cold-list section title.
    const std::string html = report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "all"));
    for (const char* esperado : {"Edificio Los Aromos", "IH-2026-014", "15 de diciembre de 2025", "24.0", "15.54",
             "15.5392 L/min", "1.80", "Estanque Agua Potable", "Gastos por Artefacto — Agua Fría (AF)"})
        EXPECT_NE(html.find(esperado), std::string::npos) << esperado;
    // The complete export: the connection closes its page.
    EXPECT_NE(html.find("page-break-after:always"), std::string::npos);
    // A document holding only "arranque" must have no break, so the page break belongs to the
    // complete export alone.
    EXPECT_EQ(
        report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "arranque")).find("page-break-after:always"),
        std::string::npos);
}

TEST_F(Documentos, HostileTextsAreInert)
{
    // Markup-bearing input enters through three paths, header fields, the issuer record and a
    // fixture row, and each path must come out escaped in both targets.
    calc->typed("rep-proyecto", "Lagos & Cía. <b>negrita</b>");
    calc->typed("rep-proyectista", "<script>alert(1)</script>");
    report::Emisor e;
    e.nombre = "Agua \"Pura\" <i>Ltda</i>";
    e.profesional = "R & R";
    // guardarEmisor returns a falsy value on success and an error text on refusal, as
    // IssuerRecordKeyDefaultsAndRefusals shows.
    ASSERT_FALSE(report::guardarEmisor(*calc, e));
    gastos::addArtRow(*calc, "af");
    // Overwrites row 0 in field order: symbol, name, quantity and flow, with the name carrying an
    // img tag.
    calc->STATE.gastos.af[0] = FixtureRow{"X", "<img src=x onerror=y>", 1, 5};
    for (Target t : {Target::Print, Target::Preview}) {
        const std::string html = report::htmlDocumento(report::armarDocumento(*calc, t, "all"));
        // `&` becomes `&amp;`, `<` and `>` become `&lt;` and `&gt;`, and at the issuer check below
        // `"` becomes `&quot;`.
        EXPECT_NE(html.find("Lagos &amp; Cía. &lt;b&gt;negrita&lt;/b&gt;"), std::string::npos);
        EXPECT_EQ(html.find("<script>"), std::string::npos);
        EXPECT_EQ(html.find("<img src=x"), std::string::npos);
        EXPECT_EQ(html.find("<i>Ltda"), std::string::npos);
        EXPECT_NE(html.find("Agua &quot;Pura&quot; &lt;i&gt;Ltda&lt;/i&gt;"), std::string::npos);
    }
}

TEST_F(Documentos, VersionIsTheBuildsAndTheCellsToneByWhatTheySay)
{
    // The preview footer carries the number returned by versionProducto, and the fixed text "v1.1"
    // must not appear anywhere in the document.
    const std::string previa = report::htmlDocumento(report::armarDocumento(*calc, Target::Preview, "all"));
    EXPECT_NE(previa.find("Calculadora Hidráulica RIDAA v" + report::versionProducto()), std::string::npos);
    EXPECT_EQ(previa.find("v1.1"), std::string::npos);

    // A two-row table rendered alone through htmlBloques, with no document around it, so only the
    // cell toning is under test.
    report::Block tabla;
    tabla.kind = report::Block::Kind::Table;
    tabla.columns = {"Destino", "Estado"};
    tabla.rows = {{"Dpto NORTE", "✓ OK"}, {"Bodega", "✗ Insuf."}};
    const std::string html = report::htmlBloques({tabla}, Target::Preview);
    // "NORTE" holds "NO" but says nothing about a verdict.
    EXPECT_NE(html.find(">Dpto NORTE<"), std::string::npos);
    // The searched text is the red style directly followed by the cell text, so it matches only
    // when that cell itself is toned.
    EXPECT_EQ(html.find("#b91c1c; font-weight:700\">Dpto NORTE"), std::string::npos);
    EXPECT_NE(html.find("#15803d; font-weight:700\">✓ OK"), std::string::npos);
    EXPECT_NE(html.find("#b91c1c; font-weight:700\">✗ Insuf."), std::string::npos);
}

TEST_F(Documentos, SectionMarksCutTheirLabelsAndHideUpToTheNextMark)
{
    report::Documento d;
    d.target = Target::Preview;
    d.clave = "all";
    // A heading made only of spaces gets the fallback "Sección 2", its 1-based position among the
    // marks; the 60-x heading is cut to its first 52 characters, which drops the trailing "ñandú".
    report::SectionBuilder a("gastos");
    a.heading("RESUMEN EJECUTIVO").line("primera parte").heading("   ").line("segunda parte");
    report::SectionBuilder b("estanque");
    b.heading(std::string(60, 'x') + "ñandú").line("tercera parte");
    d.secciones = {a.build(), b.build()};
    // Marks are collected from the headings of every section in document order, so two sections
    // yield three marks here.
    const auto marcas = report::marcasSecciones(d);
    ASSERT_EQ(marcas.size(), 3u);
    EXPECT_EQ(marcas[0], "RESUMEN EJECUTIVO");
    EXPECT_EQ(marcas[1], "Sección 2");
    EXPECT_EQ(marcas[2], std::string(52, 'x'));

    // `ocultas = {0}` hides "RESUMEN EJECUTIVO" and "primera parte"; the blank heading (mark 1)
    // ends the hidden stretch, so "segunda parte" and the second section stay.
    const std::string html = report::htmlDocumento(d, {.ocultas = {0}});
    EXPECT_EQ(html.find("primera parte"), std::string::npos);
    EXPECT_EQ(html.find("RESUMEN EJECUTIVO"), std::string::npos);
    EXPECT_NE(html.find("segunda parte"), std::string::npos);
    EXPECT_NE(html.find("tercera parte"), std::string::npos);
}

TEST_F(Documentos, IssuerRecordKeyDefaultsAndRefusals)
{
    // No identity at all: the record lives under "default"; a placeholder identity is a setting.
    EXPECT_EQ(report::claveEmisor(*calc), "cx_emp_default");
    // The identity is lower-cased and appended to the "cx_emp_" prefix to form the record key.
    fake.settings.set(report::CLAVE_IDENTIDAD_PREDETERMINADA, "Demo@Caudalix.cl");
    EXPECT_EQ(report::claveEmisor(*calc), "cx_emp_demo@caudalix.cl");

    // Neutral identity: empty credits.
    report::Emisor neutro = report::getEmpresaEfectiva(*calc);
    EXPECT_FALSE(neutro.esPropia);
    EXPECT_EQ(report::cxEmisorTxt(neutro), "");
    EXPECT_EQ(report::cxEmisorHTML(neutro), "");

    // Names are trimmed before validation, so a whitespace-only name or professional is refused
    // with its message and nothing is stored.
    report::Emisor e;
    e.nombre = "   ";
    e.profesional = "Ana";
    EXPECT_EQ(report::guardarEmisor(*calc, e), "Ingrese el nombre de su empresa.");
    e.nombre = "Hidro Sur";
    e.profesional = " ";
    EXPECT_EQ(report::guardarEmisor(*calc, e), "Ingrese el nombre del profesional.");
    // Neither refused attempt left a record under the current key.
    EXPECT_FALSE(fake.settings.get(report::claveEmisor(*calc)));

    // Surrounding spaces are trimmed on save: the padded company name comes back bare in the
    // credit text.
    e.nombre = "  Hidro Sur ";
    e.profesional = "Ana Soto";
    EXPECT_FALSE(report::guardarEmisor(*calc, e));
    const report::Emisor guardado = report::getEmpresaEfectiva(*calc);
    EXPECT_TRUE(guardado.esPropia);
    EXPECT_EQ(report::cxEmisorTxt(guardado), "Hidro Sur · Ana Soto");
    EXPECT_EQ(report::cxEmisorContactoHTML(guardado), "");
    EXPECT_EQ(report::cxEmisorHTML(guardado), "<b>Hidro Sur · Ana Soto</b>");
    // The save stamps `ts` with the fake clock's time.
    EXPECT_EQ(guardado.ts, fake.clock.now);
    // A saved issuer's name prefixes the document title, joined by " — ".
    const std::string doc = report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "all"));
    EXPECT_NE(doc.find("<title>Hidro Sur — Memoria de Cálculo Completa</title>"), std::string::npos);

    // An unreadable record counts as none.
    fake.settings.set(report::claveEmisor(*calc), "{roto");
    EXPECT_FALSE(report::getEmpresaEfectiva(*calc).esPropia);
    // borrarEmisor removes the record stored under the current key.
    report::borrarEmisor(*calc);
    EXPECT_FALSE(fake.settings.get(report::claveEmisor(*calc)));
}

TEST_F(Documentos, OnScreenSummaryShowsEachStretchAsComputed)
{
    // Adds one stretch with an initial pressure of 30 through the head-loss module's "add" action.
    calc->typed("qmp-inicial-p", "30");
    calc->run("perdidas", "add");
    const auto cards = reporte::resumenPantalla(*calc);
    // Finds the table whose first column is "Tramo"; if several match, the last one wins.
    const report::Block* tabla = nullptr;
    for (const report::Section& s : cards)
        for (const report::Block& b : s.blocks)
            if (b.kind == report::Block::Kind::Table && !b.columns.empty() && b.columns[0] == "Tramo")
                tabla = &b;
    ASSERT_NE(tabla, nullptr);
    ASSERT_EQ(tabla->rows.size(), 1u);
    // Velocity, loss and final pressure are the module's figures, and the state is its verdict.
    EXPECT_NE(tabla->rows[0][5], "—");
    EXPECT_NE(tabla->rows[0][7], "—");
    EXPECT_TRUE(tabla->rows[0][8].find("OK") != std::string::npos || tabla->rows[0][8].find("✗") != std::string::npos);
}

// A list of thousands shows its first rows on screen and counts the rest, which the documents
// carry whole; a list that fits shows whole, without the line.
TEST_F(Documentos, OnScreenSummaryCountsTheRowsItLeavesToTheDocuments)
{
    // Two sizes: exactly the limit, which shows no count line, and 37 over, which shows one line
    // naming 37.
    for (const std::size_t n : {reporte::FILAS_EN_PANTALLA, reporte::FILAS_EN_PANTALLA + 37}) {
        // `assign` replaces the whole list with n identical rows.
        calc->STATE.gastos.af.assign(n, FixtureRow{.simb = "L", .nombre = "Lavatorio", .cant = 1, .qi = 8});
        const auto cards = reporte::resumenPantalla(*calc);
        const report::Section* gastos = nullptr;
        for (const report::Section& s : cards)
            if (s.key == "gastos")
                gastos = &s;
        ASSERT_NE(gastos, nullptr);
        std::vector<const report::Block*> tablas, lineas;
        for (const report::Block& b : gastos->blocks) {
            if (b.kind == report::Block::Kind::Table)
                tablas.push_back(&b);
            // Only lines starting with "… y" are counted; other lines in the section are ignored.
            if (b.kind == report::Block::Kind::Line && b.text.starts_with("… y"))
                lineas.push_back(&b);
        }
        ASSERT_FALSE(tablas.empty());
        // Both sizes show exactly FILAS_EN_PANTALLA rows on screen.
        EXPECT_EQ(tablas.front()->rows.size(), reporte::FILAS_EN_PANTALLA) << n;
        if (n > reporte::FILAS_EN_PANTALLA) {
            ASSERT_EQ(lineas.size(), 1u);
            EXPECT_EQ(lineas[0]->text, "… y 37 filas más: el informe completo (PDF, Word y Excel) las incluye todas.");
        } else {
            EXPECT_TRUE(lineas.empty());
        }
    }
    // Built after the larger list (limit + 37 rows), the print document carries every row and
    // never the count line.
    const std::string doc = report::htmlDocumento(report::armarDocumento(*calc, Target::Print, "all"));
    EXPECT_EQ(doc.find("filas más"), std::string::npos);  // the documents carry every row
}

}  // namespace
