// The Word documents as a word processor reads them: LibreOffice Writer (headless, a profile of its
// own in a temporary folder) converts the calculation report and the EETT to PDF, and the text
// pdftotext takes out of each holds the titles and values. Fails, never skips, when either
// program is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "calculator/modules/tools/checklist.h"
#include "calculator/modules/tools/presupuesto.h"
#include "calculator/modules/tools/presupuesto_documentos.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/tools/word_exportar.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;

namespace {

// Runs a shell command and returns everything it writes to its output; the commands add 2>&1, so
// error messages are returned as well. An empty string means the pipe could not be opened.
std::string ejecutar(const std::string& orden)
{
    std::string salida;
    FILE* p = ::popen(orden.c_str(), "r");
    if (!p)
        return salida;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    // Reads in 4096-byte chunks until EOF; the exit status from pclose is ignored, and success is
    // judged by the files produced.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        salida.append(buf.data(), n);
    ::pclose(p);
    return salida;
}

// The text of a PDF with every run of spaces and line breaks made one space: where Writer breaks a
// line depends on the typefaces the machine has, and a title may wrap.
std::string textoPdf(const std::filesystem::path& pdf)
{
    std::string plano;
    // With 2>&1, a missing pdftotext or PDF yields its error text here, which the failing EXPECTs
    // then print.
    for (const char c : ejecutar("pdftotext -layout \"" + pdf.string() + "\" - 2>&1")) {
        // Leading whitespace is dropped, and each run of whitespace becomes a single space, so
        // needles with single spaces match across line wraps.
        const bool blanco = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (!blanco)
            plano += c;
        else if (!plano.empty() && plano.back() != ' ')
            plano += ' ';
    }
    return plano;
}

// Empty fixture: each test gets a fresh calculator from CalculatorTest.
struct WordLeido : test::CalculatorTest {};

TEST_F(WordLeido, WriterConvertsTheReportAndTheEett)
{
    calc->typed("rep-proyecto", "Edificio Los Aromos");
    calc->typed("rep-ubicacion", "Av. Central 123");
    calc->typed("rep-comuna", "Ñuñoa, Región Metropolitana");
    calc->STATE.gastos.af.clear();
    // The row is added, given its fixture and quantity through the module's own functions, the way
    // the panel does it.
    gastos::addArtRow(*calc, "af");
    gastos::selArt(*calc, "af", 0, "Lo");
    gastos::updArtCant(*calc, "af", 0, "3");
    calc->fields().setText("rep-tipo", "salud");
    // Turning on the RCI option is what brings the "4.0.- RED CONTRA INCENDIO (RCI)" chapter into
    // the EETT checked below.
    calc->typed(reporte::INC_RCI, "1");
    // The expected Q.I. is 3 × the fixture's unit QI with two decimals, the form the EETT text is
    // searched for.
    const std::string qi = fixed(3 * calc->STATE.gastos.af[0].qi, 2);

    // The process id keeps parallel test runs from sharing a folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-writer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The documents are HTML saved under a .doc name; the --infilter option makes Writer import
    // them as HTML.
    std::ofstream(dir / "gastos.doc", std::ios::binary) << reporte::documentoWord(*calc, "gastos");
    std::ofstream(dir / "eett.doc", std::ios::binary) << reporte::documentoEETT(*calc);
    // A user profile inside the temporary folder keeps the headless Writer apart from any running
    // instance and its settings.
    ejecutar("soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --infilter=\"HTML (StarWriter)\" --convert-to pdf --outdir \"" + dir.string() + "\" \""
        + (dir / "gastos.doc").string() + "\" \"" + (dir / "eett.doc").string() + "\" 2>&1");
    const std::string gastos = textoPdf(dir / "gastos.pdf");
    const std::string eett = textoPdf(dir / "eett.pdf");
    // Existence is checked before remove_all, and the ASSERT comes after it, so a failure leaves
    // no folder behind.
    const bool hayPdf = std::filesystem::exists(dir / "gastos.pdf") && std::filesystem::exists(dir / "eett.pdf");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(hayPdf) << "LibreOffice no convirtió los documentos: ejecute scripts/setup";

    for (const std::string& t : {std::string("GASTOS POR ARTEFACTO"), std::string("DATOS DEL PROYECTO"),
             std::string("Ubicación:"), std::string("Av. Central 123"), std::string("Edificio Los Aromos"),
             std::string("GASTOS POR ARTEFACTO — AGUA FRÍA"), std::string("Normativa: D.S.N°50 MINVU")})
        EXPECT_NE(gastos.find(t), std::string::npos) << t << "\n" << gastos;
    for (const std::string& t :
        {std::string("MEMORIA DE CÁLCULO Y ESPECIFICACIONES TÉCNICAS"), std::string("ESTABLECIMIENTO DE SALUD"),
            std::string("Ñuñoa, Región Metropolitana"), std::string("Consideraciones específicas:"),
            std::string("Q.I. = " + qi + " L/min"), std::string("4.0.- RED CONTRA INCENDIO (RCI)"),
            std::string("ESPECIFICACIONES TÉCNICAS"), std::string("3.7.- ARTEFACTOS SANITARIOS Y PIEZAS ESPECIALES")})
        EXPECT_NE(eett.find(t), std::string::npos) << t << "\n" << eett;
}

// The quotation as Writer reads it: its items and the totals the panel shows.
TEST_F(WordLeido, WriterReadsTheQuotationsTotals)
{
    calc->navGo("presupuesto", "tools");
    // Adds presets 0 and 9; the second item's id is then taken from the state for the edit.
    presupuesto::presAddPreset(*calc, 0);
    presupuesto::presAddPreset(*calc, 9);
    const auto& items = presupuesto::estado(*calc).items;
    // The quantity is entered with a decimal comma; the edit must report success.
    ASSERT_TRUE(presupuesto::presEditarItem(*calc, items[1].id, "cant", "2,5"));
    calc->typed(presupuesto::CAMPO_IVA, "1");
    calc->typed("pres-cli-nombre", "Inmobiliaria Lagos & Cía.");
    // The notes have two lines; only the second is searched for, to show that the line break
    // survives.
    calc->typed(presupuesto::CAMPO_NOTAS, "Incluye dos visitas.\nExcluye derechos municipales.");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-cotizacion-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "cotizacion.doc", std::ios::binary)
        << presupuesto::wordCotizacion(presupuesto::cotizacionDe(*calc));
    ejecutar("soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --infilter=\"HTML (StarWriter)\" --convert-to txt:Text --outdir \"" + dir.string() + "\" \""
        + (dir / "cotizacion.doc").string() + "\" 2>&1");
    std::ifstream leido(dir / "cotizacion.txt", std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(leido)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(texto.empty()) << "LibreOffice no convirtió la cotización: ejecute scripts/setup";

    // The figures agree with each other: 562.500 + 106.875 = 669.375, and 106.875 is 19% of
    // 562.500.
    for (const std::string& t : {std::string("COTIZACIÓN N° COT-2025-001"), std::string("Inmobiliaria Lagos & Cía."),
             std::string("Supervisión y visita de obra sanitaria"), std::string("$ 212.500"), std::string("$ 562.500"),
             std::string("$ 106.875"), std::string("$ 669.375"), std::string("TOTAL (con IVA):"),
             std::string("Excluye derechos municipales.")})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

// The checklist's cover sheet as Writer reads it: converted to text, its data and summary line.
TEST_F(WordLeido, WriterReadsTheChecklistCoverSheet)
{
    calc->typed("rep-proyecto", "Edificio Ñuñoa 2");
    calc->typed("rep-sanitaria", "Aguas Andinas");
    // Toggling the template loads the document list that the summary's 23 counts.
    checklist::chkToggleTemplate(*calc, "seremi_particular");
    checklist::chkSetEstado(*calc, "cdv", "entregado");
    checklist::chkSetEstado(*calc, "cip", "listo");
    // "proceso" is counted with the pending documents: 23 − 1 delivered − 1 ready = 21 pending.
    checklist::chkSetEstado(*calc, "no_fact", "proceso");
    // The date is given in ISO form, and the cover sheet is expected to print it day first.
    checklist::chkSetFechaEmision(*calc, "cdv", "2025-12-01");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-caratula-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "caratula.doc", std::ios::binary) << checklist::caratulaWord(*calc);
    ejecutar("soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --infilter=\"HTML (StarWriter)\" --convert-to txt:Text --outdir \"" + dir.string() + "\" \""
        + (dir / "caratula.doc").string() + "\" 2>&1");
    std::ifstream leido(dir / "caratula.txt", std::ios::binary);
    std::stringstream texto;
    texto << leido.rdbuf();
    const std::string t = texto.str();
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(t.empty()) << "LibreOffice no convirtió la carátula: ejecute scripts/setup";
    // The name is searched for in upper case, as the cover sheet prints it.
    for (const std::string& s : {std::string("CARÁTULA DE ENTREGA DE ANTECEDENTES"), std::string("EDIFICIO ÑUÑOA 2"),
             std::string("Aguas Andinas"), std::string("ÍNDICE DE ANTECEDENTES ENTREGADOS"), std::string("✓ ENTREGADO"),
             std::string("01-12-2025"),
             std::string("📊 RESUMEN: 23 documentos · 1 entregados · 1 listos para entrega · 21 pendientes")})
        EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
}

}  // namespace
