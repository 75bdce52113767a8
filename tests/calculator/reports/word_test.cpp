// The Word documents: the calculation report (its sections, the executive summary alone, the file
// offered and what the user is told) and the EETT for the water utility (its numbering, the project
// type, the values read from the modules), with a golden file of one module's report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "calculator/core/pais.h"
#include "calculator/modules/rainwater/alluvias.h"
#include "calculator/modules/tools/presupuesto.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/tools/word_exportar.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/escape.h"
#include "calculator/reports/lectura.h"
#include "calculator/reports/word.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;

namespace {

// Fixture over test::CalculatorTest. proyectoPequeno fills the report card fields and replaces
// both fixture lists with one cold-water row of three "Lo" units. It then runs the tank
// calculation for 10 users at 150, so every test that calls it starts from the same computed
// project.
struct DocumentosWord : test::CalculatorTest {
    // Three washbasins on the cold list, a tank for ten people, the project card filled in.
    void proyectoPequeno()
    {
        calc->typed("rep-proyecto", "Edificio Los Aromos");
        calc->typed("rep-ubicacion", "Av. Central 123");
        calc->typed("rep-proyectista", "M. Rojas");
        calc->typed("rep-numero", "IH-2026-014");
        calc->typed("rep-etapa", "Proyecto");
        // Both lists are emptied before the row is added so the new row is index 0, which selArt
        // and updArtCant address.
        calc->STATE.gastos.af.clear();
        calc->STATE.gastos.ac.clear();
        gastos::addArtRow(*calc, "af");
        gastos::selArt(*calc, "af", 0, "Lo");
        gastos::updArtCant(*calc, "af", 0, "3");
        calc->typed("est-usuarios", "10");
        calc->typed("est-dot", "150");
        calc->typed("est-tipo", "1");
        calc->run("estanque", "calcular");
    }
    // Builds the specification document from the current calculator state on each call, so a test
    // sees any change made after an earlier call.
    std::string eett() const { return reporte::documentoEETT(*calc); }
};

// Plain substring search over the whole document, with no awareness of markup.
bool tiene(const std::string& doc, const std::string& texto)
{
    return doc.find(texto) != std::string::npos;
}

// The section titles of a Word document, in order.
std::vector<std::string> titulos(const std::string& doc)
{
    std::vector<std::string> out;
    // Only bare <h1> tags with no attributes and no nested tags match, and capture group 1 is the
    // title text, so a heading written any other way is not listed.
    const std::regex h1("<h1>([^<]*)</h1>");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), h1); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// Binary mode so the bytes compare exactly with the generated document.
std::string leer(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST_F(DocumentosWord, GoldenReportOfTheTank)
{
    proyectoPequeno();
    const std::string doc = reporte::documentoWord(*calc, "estanque");
    const std::filesystem::path ruta = std::filesystem::path(CX_GOLDEN_DIR) / "estanque.doc";
    // With CX_UPDATE_GOLDEN set to any value, the file is rewritten from the current output and
    // the test returns without comparing, so a run in that mode passes whatever the output is.
    if (std::getenv("CX_UPDATE_GOLDEN")) {
        std::ofstream(ruta, std::ios::binary) << doc;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(ruta)) << ruta;
    // Byte-for-byte comparison of the whole tank report: any change to layout, wording or number
    // formatting fails here until the golden file is written again.
    EXPECT_EQ(leer(ruta), doc) << "difiere de " << ruta << " (CX_UPDATE_GOLDEN=1 lo reescribe)";
}

TEST_F(DocumentosWord, TheMarkupAWordProcessorOpens)
{
    proyectoPequeno();
    const std::string doc = reporte::documentoWord(*calc, "gastos");
    // The document must begin with these three bytes, before any markup.
    EXPECT_EQ(doc.substr(0, 3), "\xEF\xBB\xBF");
    // Each marker is a fragment of the Word namespace, print view, zoom, page size and margins
    // that the head must contain verbatim.
    for (const char* marca :
        {"xmlns:w=\"urn:schemas-microsoft-com:office:word\"", "<w:View>Print</w:View>", "<w:Zoom>100</w:Zoom>",
            "size:21.0cm 29.7cm", "margin:2.0cm", "mso-header-margin:1.0cm", "ProgId\" content=\"Word.Document\""})
        EXPECT_TRUE(tiene(doc, marca)) << marca;
    // The labels keep their letters: a word processor shows them, never a character code.
    EXPECT_TRUE(tiene(doc, ">Ubicación:<"));
    // No numeric character references and no named entity for the accented letter: accented text
    // is written as raw characters.
    EXPECT_FALSE(tiene(doc, "&#"));
    EXPECT_FALSE(tiene(doc, "&oacute;"));
}

TEST_F(DocumentosWord, SectionsOfEachKey)
{
    proyectoPequeno();
    // Cover, data page, the summary, its closing note and the footer: nothing else.
    const std::string resumen = reporte::documentoWord(*calc, "resumen");
    // The summary key yields exactly two h1 sections; the cover title is a paragraph, so titulos
    // does not list it and the next check looks for it with a closing </p>.
    EXPECT_EQ(titulos(resumen), (std::vector<std::string>{"DATOS DEL PROYECTO", "RESUMEN EJECUTIVO"}));
    EXPECT_TRUE(tiene(resumen, "RESUMEN EJECUTIVO</p>"));  // the cover's title
    EXPECT_TRUE(tiene(resumen, report::NOTA_FIN_RESUMEN));
    EXPECT_TRUE(tiene(resumen, "Normativa: D.S.N°50 MINVU (RIDAA)"));
    // These tiles for cold-water demand, probable maximum flow and tank volume with its margin
    // come from the project computed in proyectoPequeno.
    for (const char* tile : {"QI TOTAL AF", "QMP (NCH 2485)", "VOL. ESTANQUE (+20%)"})
        EXPECT_TRUE(tiene(resumen, tile)) << tile;

    const std::string gastos = reporte::documentoWord(*calc, "gastos");
    const auto t = titulos(gastos);
    ASSERT_GE(t.size(), 2u);
    // Index 0 is the data page, as in the summary and septic keys, so the module's own first
    // section is at index 1.
    EXPECT_EQ(t[1], "GASTOS POR ARTEFACTO — AGUA FRÍA");
    // A module report carries neither the summary's closing note nor another module's section.
    EXPECT_FALSE(tiene(gastos, report::NOTA_FIN_RESUMEN));
    EXPECT_FALSE(tiene(gastos, "ESTANQUE AGUA POTABLE"));

    // The septic panel writes its five parts, each under its own title.
    const auto fosa = titulos(reporte::documentoWord(*calc, "fosa"));
    EXPECT_EQ(fosa,
        (std::vector<std::string>{"DATOS DEL PROYECTO", "FOSA SÉPTICA", "DRENES / POZO ABSORBENTE",
            "CÁMARA DESGRASADORA", "CÁMARAS DE INSPECCIÓN", "PLANTA TRATAMIENTO (PTAS)"}));

    // The complete report: the selection leaves a module out; the last section ends on the footer.
    const std::string todo = reporte::documentoWord(*calc, "all", {"gastos"});
    EXPECT_FALSE(tiene(todo, "GASTOS POR ARTEFACTO — AGUA FRÍA"));
    EXPECT_TRUE(tiene(todo, "ESTANQUE AGUA POTABLE"));
    EXPECT_TRUE(tiene(todo, "MEMORIA DE CÁLCULO COMPLETA"));
    // The last page break comes before the last <h1>, so no break follows the final section and
    // the footer stays on its page.
    const std::size_t ultimoSalto = todo.rfind("page-break-before:always");
    EXPECT_LT(ultimoSalto, todo.rfind("<h1>"));
}

TEST_F(DocumentosWord, HostileTextsAreInert)
{
    // Project name, location, issuer, a fixture row's name and the comuna all carry markup or
    // ampersands, and each must reach both documents escaped.
    calc->typed("rep-proyecto", "Lagos & Cía. <b>negrita</b>");
    calc->typed("rep-ubicacion", "<script>alert(1)</script>");
    report::Emisor e;
    e.nombre = "Agua \"Pura\" <i>Ltda</i>";
    e.profesional = "R & R";
    // The issuer save must return false before the documents are built.
    ASSERT_FALSE(report::guardarEmisor(*calc, e));
    calc->STATE.gastos.af = {FixtureRow{"X", "<img src=x onerror=y>", 1, 5}};
    calc->typed("rep-comuna", "Ñuñoa <br>");
    // The same checks run on the complete report and on the specification document.
    for (const std::string& doc : {reporte::documentoWord(*calc, "all"), eett()}) {
        EXPECT_FALSE(tiene(doc, "<script>"));
        EXPECT_FALSE(tiene(doc, "<img src=x"));
        EXPECT_FALSE(tiene(doc, "<i>Ltda"));
        EXPECT_FALSE(tiene(doc, "<b>negrita"));
        // Either the escaped name as typed or its escaped upper-case start is accepted, because a
        // document may print the project name in capitals.
        EXPECT_TRUE(tiene(doc, "Lagos &amp; Cía. &lt;b&gt;negrita&lt;/b&gt;") || tiene(doc, "LAGOS &amp; CÍA."));
    }
    // The comuna is checked only in the specification document.
    EXPECT_TRUE(tiene(eett(), "Ñuñoa &lt;br&gt;"));
}

TEST(NombreArchivoWord, KeepsLettersDigitsUnderscoreAndDash)
{
    struct Caso {
        const char* prefijo;
        const char* proyecto;
        const char* archivo;
    };
    // Spaces, slashes, quotes and each accented or ñ letter become one underscore, while ASCII
    // letters, digits and dashes stay. So "Ñuñoa 12-B/3" gives "_u_oa_12-B_3", and an empty
    // project name becomes "Proyecto".
    const Caso casos[] = {
        {"gastos", "Edificio Los Aromos", "Caudalix_gastos_Edificio_Los_Aromos.doc"},
        {"all", "", "Caudalix_all_Proyecto.doc"},
        {"EETT", "Ñuñoa 12-B/3", "Caudalix_EETT__u_oa_12-B_3.doc"},
        {"resumen", "Casa \"Peñalolén\"", "Caudalix_resumen_Casa__Pe_alol_n_.doc"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(report::nombreArchivoWord(c.prefijo, c.proyecto), c.archivo) << c.proyecto;
}

// The toast only when the file was written; nothing on cancel; the reason when it failed.
TEST_F(DocumentosWord, ToastFollowsWhatTheSaveDid)
{
    proyectoPequeno();
    struct Caso {
        DocumentOutcome resultado;
        bool eett;
        std::string toast;
    };
    const Caso casos[] = {
        {DocumentOutcome::Saved, false, "Word descargado: Caudalix_gastos_Edificio_Los_Aromos.doc"},
        {DocumentOutcome::Saved, true, "EETT descargado: Caudalix_EETT_Edificio_Los_Aromos.doc"},
        {DocumentOutcome::Cancelled, false, ""},
        {DocumentOutcome::Failed, true, "⚠ No se pudo guardar Caudalix_EETT_Edificio_Los_Aromos.doc: disco lleno"},
    };
    // Toast and offers are reset each case so an earlier case's toast or offer cannot satisfy this
    // one.
    for (const Caso& c : casos) {
        calc->showToast("");
        fake.documents.offers.clear();
        // The fake's answer holds the outcome, a saved path only when Saved, and error text only
        // when Failed.
        fake.documents.answer = {c.resultado, c.resultado == DocumentOutcome::Saved ? "Caudalix.doc" : "",
            c.resultado == DocumentOutcome::Failed ? "disco lleno" : ""};
        if (c.eett)
            reporte::exportEETT(*calc);
        else
            reporte::exportModuleWord(*calc, "gastos");
        // Exactly one document is offered in every outcome, cancel and failure included.
        ASSERT_EQ(fake.documents.offers.size(), 1u);
        EXPECT_EQ(fake.documents.offers[0].bytes.substr(0, 3), "\xEF\xBB\xBF");
        // The toast names the file built from the project name, not the path the fake returns
        // ("Caudalix.doc"). On failure it appends the fake's error text; on cancel it stays empty.
        EXPECT_EQ(calc->toastText(), c.toast);
    }
}

TEST_F(DocumentosWord, EettNumbersTheOptionalSections)
{
    proyectoPequeno();
    // Santiago, 100 m² and coefficient 0.70 give the 1.110 L/s in al-m-Q that the rainwater
    // section later quotes.
    for (const auto& [id, v] : {std::pair{"al-ciudad", "santiago"}, {"al-area", "100"}, {"al-coef", "0.70"}})
        calc->typed(id, v);
    ASSERT_TRUE(alluvias::calcCaudalAL(*calc));
    ASSERT_EQ(text("al-m-Q"), "1.110 L/s");
    struct Caso {
        const char* lluvias;
        const char* rci;
        bool lluviasCalculada;
        std::vector<std::string> presentes, ausentes;
    };
    // Numbering shifts with what is included. With both optional sections, rainwater is 4.0 and
    // the fire network 5.0; with only one, that one takes 4.0; with neither, the document stops at
    // 3.0 and no "4.0.-" appears.
    const Caso casos[] = {
        {"1", "1", true, {"4.0.- AGUAS LLUVIAS", "5.0.- RED CONTRA INCENDIO (RCI)", "Manual de Aguas Lluvias MINVU"},
            {"4.0.- RED CONTRA"}},
        {"", "1", true, {"4.0.- RED CONTRA INCENDIO (RCI)", "NCh 935 / NFPA 13 — Red contra incendio"},
            {"AGUAS LLUVIAS</h2>", "Manual de Aguas Lluvias MINVU"}},
        {"1", "", true, {"4.0.- AGUAS LLUVIAS", "Caudal de diseño Q:", "1.110 L/s", "100 m²"},
            {"RED CONTRA INCENDIO (RCI)"}},
        // Ticked without a rainwater calculation: only its norm in the list.
        {"1", "1", false, {"Manual de Aguas Lluvias MINVU", "4.0.- RED CONTRA INCENDIO (RCI)"}, {"AGUAS LLUVIAS</h2>"}},
        {"", "", true, {"3.0.- CÁLCULO DE U.E.H.", "ESPECIFICACIONES TÉCNICAS"}, {"4.0.-"}},
    };
    // Cases run in order on one calculator, so the "—" written into al-m-Q by the fourth case
    // stays for the fifth, where rainwater is unticked anyway.
    for (const Caso& c : casos) {
        // A "—" result counts as no rainwater calculation: its section is dropped but its norm
        // stays in the list.
        if (!c.lluviasCalculada)
            calc->fields().setText("al-m-Q", "—");
        calc->typed(reporte::INC_AALLUVIAS, c.lluvias);
        calc->typed(reporte::INC_RCI, c.rci);
        const std::string doc = eett();
        for (const std::string& t : c.presentes)
            EXPECT_TRUE(tiene(doc, t)) << t << " (lluvias " << c.lluvias << ", rci " << c.rci << ")";
        for (const std::string& t : c.ausentes)
            EXPECT_FALSE(tiene(doc, t)) << t << " (lluvias " << c.lluvias << ", rci " << c.rci << ")";
    }
}

// "Presupuesto APU": the quotation's priced lines with the quotation's own amounts, after the
// specifications; nothing when unticked or when no line has a description.
TEST_F(DocumentosWord, EettBudgetSectionFromTheQuotation)
{
    proyectoPequeno();
    const std::string titulo = "PRESUPUESTO — ANÁLISIS DE PRECIOS UNITARIOS (APU)";
    calc->typed(reporte::INC_APU, "1");
    // Ticked but with no lines at all, the section is omitted; the same holds below with only a
    // line lacking a description.
    EXPECT_FALSE(tiene(eett(), titulo)) << "sin partidas";

    presupuesto::presAddItem(*calc);  // no description: left out
    EXPECT_FALSE(tiene(eett(), titulo)) << "solo una partida sin descripción";
    presupuesto::presAddPreset(*calc, 0);
    presupuesto::presAddPreset(*calc, 9);
    // items[0] is the empty line and items[1] and items[2] are presets 0 and 9; the latter gets
    // quantity 2.5, so 85.000 × 2.5 = 212.500.
    ASSERT_TRUE(presupuesto::presEditarItem(*calc, presupuesto::estado(*calc).items[2].id, "cant", "2.5"));

    const auto comprobar = [&](const char* caso) {
        const std::string doc = eett();
        // Amounts are searched only from the section title onward, so figures elsewhere in the
        // document do not count.
        const std::size_t en = doc.find(titulo);
        ASSERT_NE(en, std::string::npos) << caso;
        EXPECT_GT(en, doc.find("ESPECIFICACIONES TÉCNICAS")) << caso;
        const std::string seccion = doc.substr(en);
        // Totals trace as 350.000 + 212.500 = 562.500 net; 19% of that is 106.875; and 562.500 +
        // 106.875 = 669.375 with tax.
        for (const std::string t : {"Supervisión y visita de obra sanitaria", "$ 350.000", "$ 85.000", "$ 212.500",
                 "TOTAL NETO (CLP):", "$ 562.500", "IVA (19%):", "$ 106.875", "TOTAL CON IVA (CLP):", "$ 669.375"})
            EXPECT_TRUE(tiene(seccion, t)) << t << " (" << caso << ")";
        // Two numbered lines only: the one without a description is not counted.
        EXPECT_FALSE(tiene(seccion, ">3</td>")) << caso;
    };
    comprobar("lista en edición");
    // The panel not opened in this session: the list the settings keep.
    presupuesto::estado(*calc).items.clear();
    comprobar("lista guardada");

    calc->typed(reporte::INC_APU, "");
    EXPECT_FALSE(tiene(eett(), titulo)) << "sin marcar";
}

TEST_F(DocumentosWord, EettByProjectType)
{
    struct Caso {
        const char* tipo;
        const char* etiqueta;
        const char* extra;  // empty: no "Consideraciones específicas"
    };
    const Caso casos[] = {
        {"vivienda", "VIVIENDA INDIVIDUAL", ""},
        {"salud", "ESTABLECIMIENTO DE SALUD", "REAS según D.S. N°6/MINSAL"},
        {"edificio", "EDIFICIO RESIDENCIAL / MULTIFAMILIAR", "booster"},
        {"otro", "VIVIENDA INDIVIDUAL", ""},
    };
    for (const Caso& c : casos) {
        // rep-tipo is set straight on the fields. An unknown type falls back to the
        // individual-dwelling label with no specific considerations.
        calc->fields().setText("rep-tipo", c.tipo);
        const std::string doc = eett();
        EXPECT_TRUE(tiene(doc, c.etiqueta)) << c.tipo;
        // The "Consideraciones específicas" paragraph appears exactly when the case expects an
        // extra text.
        EXPECT_EQ(tiene(doc, "Consideraciones específicas: "), *c.extra != '\0') << c.tipo;
        if (*c.extra) {
            EXPECT_TRUE(tiene(doc, c.extra)) << c.tipo;
        }
    }
}

TEST_F(DocumentosWord, EettReadsTheModulesResults)
{
    // Nothing entered: the stand-ins of the card and an empty fixture table.
    calc->STATE.gastos.af.clear();
    gastos::calcGastos(*calc);
    std::string doc = eett();
    for (const char* t : {"— Sin artefactos ingresados —", "Q.I. = 0.00 L/min", "Reemplazando con QI = 0.00 L/min",
             "PROPIETARIO POR DEFINIR", "COMUNA, REGIÓN", "N° POR INGRESAR", "EMPRESA SANITARIA",
             "DIRECCIÓN POR DEFINIR", "PROYECTO DE INSTALACIONES SANITARIAS"})
        EXPECT_TRUE(tiene(doc, t)) << t;

    // proyectoPequeno refills the fixture list after the clear above; then the meter and the
    // service connection are computed with 8.5 m of pipe.
    proyectoPequeno();
    calc->run("medidor", "calcular");
    calc->typed("arr-lreal", "8.5");
    calc->run("arranque", "calcular");
    doc = eett();
    // Three washbasins: QI their sum, QMP by NCh 2485 as the fixture module shows it.
    EXPECT_TRUE(tiene(doc, "Q.I. = " + fixed(3 * calc->STATE.gastos.af[0].qi, 2) + " L/min"));
    EXPECT_TRUE(tiene(doc, "Q.M.P. = " + text("qmp-af") + " L/min"));
    // The meter result is escaped before comparison because the document escapes it and it can
    // hold a quote mark, as 38 mm (1½") does.
    EXPECT_TRUE(tiene(doc, "Medidor de agua potable (MAP) de " + report::escaparHtml(text("map-result"))));
    EXPECT_TRUE(tiene(doc, "en Cobre tipo K, de 8.5 m de longitud"));

    // Another country's demand method: named beside what it summed.
    cxSetPais(*calc, "pe");
    doc = eett();
    EXPECT_TRUE(tiene(doc, "por el método Hunter")) << doc;
    EXPECT_FALSE(tiene(doc, "Reemplazando con QI"));
}

}  // namespace
