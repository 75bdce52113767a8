// The spreadsheet export (.xls): the cleaning of texts and numbers, the file name, what the
// complete export carries, the numbering of the take-off, the save outcomes and a golden file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/safety/cubicacion.h"
#include "calculator/modules/safety/nch2485.h"
#include "calculator/modules/tools/exportar_excel.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/informe.h"
#include "calculator_fixture.h"

using namespace cx;

namespace {

// One input text and the text expected from it, shared by the XFmt and XE tables.
struct Caso {
    const char* entrada;
    const char* esperado;
};

TEST(XFmt, ShownValuesBecomeNumbersWithTwoDecimalsAndTextsStayText)
{
    // A leading number is kept with two decimals and a decimal comma, and any trailing words are
    // dropped ("10.22 kW (13.70 HP)" → "10,22", "137.8149" → "137,81"); empty or blank input
    // becomes "—", while codes and dates such as "05-12-2026" stay text and are only escaped.
    const Caso casos[] = {
        {"2.63", "2,63"},
        {"10.22 kW (13.70 HP)", "10,22"},
        {"500 (2 simult.)", "500,00"},
        {"2 (NCh 935)", "2,00"},
        {"6.18 kW (8.29 HP)", "6,18"},
        {"-3", "-3,00"},
        {"137.8149", "137,81"},
        {"—", "—"},
        {"", "—"},
        {"   ", "—"},
        // Codes, dates and names are no numbers.
        {"IH-2025-001", "IH-2025-001"},
        {"05-12-2026", "05-12-2026"},
        {"1_1", "1_1"},
        {"Lodos activados", "Lodos activados"},
        {"Ø 110 mm", "Ø 110 mm"},
        {"<b>3</b>", "&lt;b&gt;3&lt;/b&gt;"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(xls::xFmt(c.entrada), c.esperado) << c.entrada;
    // An input count written through xNm.
    EXPECT_NE(xls::xNm(5.0).find(">5,00<"), std::string::npos);
    EXPECT_NE(xls::xNm("5").find(">5,00<"), std::string::npos);
}

TEST(XE, SymbolsBecomeTextAndMarkupIsEscaped)
{
    // xE turns "°" into "deg" and "·" into "-", check marks into "OK" and crosses into "NO", drops
    // other emoji, then escapes markup and trims the ends.
    const Caso casos[] = {
        {"N° 3 · Codo 90°", "Ndeg 3 - Codo 90deg"},
        {"✓ OK", "OK OK"},
        {"✅ Cumple", "OK Cumple"},
        {"✗ Falta", "NO Falta"},
        {"❌ Excede", "NO Excede"},
        {"🚒 Gabinetes ⚡ 💧", "Gabinetes"},
        {"⚠️ Revise", "Revise"},
        {"Lagos & Cía. <b>\"x\"</b>", "Lagos &amp; Cía. &lt;b&gt;&quot;x&quot;&lt;/b&gt;"},
        {"  Diseño ñandú  ", "Diseño ñandú"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(xls::xE(c.entrada), c.esperado) << c.entrada;
}

TEST(NombreArchivo, EveryCharacterOutsideTheSafeSetIsAnUnderscore)
{
    // Each character outside the allowed set becomes a single underscore, space, "/" and each "ñ"
    // alike, so "Ñuñoa" gives "_u_oa"; the name is a fixed prefix, the module key, the project and
    // ".xls".
    EXPECT_EQ(xls::nombreArchivo("rci", "Edificio Ñuñoa 2/3"), "Caudalix_rci_Edificio__u_oa_2_3.xls");
    // Hyphens and underscores belong to the allowed set and pass through unchanged.
    EXPECT_EQ(xls::nombreArchivo("all", "IH-2025_001"), "Caudalix_all_IH-2025_001.xls");
}

struct Excel : test::CalculatorTest {
    // Builds the "all" workbook, optionally without the given sections, and returns only its
    // bytes.
    std::string completo(const report::Exclusion& excluidas = {})
    {
        return reporte::armarExcel(*calc, "all", excluidas).bytes;
    }
    // Counts occurrences, overlapping ones included, because each new search starts one position
    // past the previous hit.
    static std::size_t cuenta(const std::string& s, const std::string& p)
    {
        std::size_t n = 0;
        for (std::size_t i = s.find(p); i != std::string::npos; i = s.find(p, i + 1))
            ++n;
        return n;
    }
};

TEST_F(Excel, FileNameTakesTheHeaderProjectWhenTheProjectFieldIsEmpty)
{
    // With "rep-proyecto" empty, the header's global project name names the file; once
    // "rep-proyecto" is typed, it takes precedence.
    calc->fields().setText("globalProjectName", "Torre Peñalolén");
    EXPECT_EQ(reporte::armarExcel(*calc, "rci").nombre, "Caudalix_rci_Torre_Pe_alol_n.xls");
    calc->typed("rep-proyecto", "Casa Díaz");
    EXPECT_EQ(reporte::armarExcel(*calc, "rci").nombre, "Caudalix_rci_Casa_D_az.xls");
}

TEST_F(Excel, HeaderKeepsProjectDataAsTextAndEscapesWhatTheUserTyped)
{
    calc->typed("rep-proyecto", "Lagos & Cía. <b>");
    calc->typed("rep-numero", "IH-2025-001");
    calc->typed("rep-etapa", "2026");
    const std::string x = reporte::armarExcel(*calc, "gastos").bytes;
    // `rfind(..., 0) == 0` is a starts-with test: the bytes open with a UTF-8 byte order mark
    // followed by "<html".
    EXPECT_EQ(x.rfind("\xEF\xBB\xBF<html", 0), 0u);
    EXPECT_NE(x.find(">Lagos &amp; Cía. &lt;b&gt;<"), std::string::npos);
    EXPECT_EQ(x.find("Lagos & Cía"), std::string::npos);
    EXPECT_NE(x.find(">IH-2025-001<"), std::string::npos);
    // The "-2025" inside the code must not be read as a number cell, and the stage "2026" also
    // stays plain text.
    EXPECT_EQ(x.find("-2025,00"), std::string::npos);
    EXPECT_NE(x.find(">2026<"), std::string::npos);
    // The worksheet is named after the exported module's title.
    EXPECT_NE(x.find("<x:Name>Gastos por Artefacto</x:Name>"), std::string::npos);
}

TEST_F(Excel, IssuerSignsTheTitleAndTheFooter)
{
    // The neutral identity: the title alone, and no empty parts in the footer.
    std::string x = reporte::armarExcel(*calc, "rci").bytes;
    EXPECT_NE(x.find(">Red Contra Incendio<"), std::string::npos);
    EXPECT_NE(x.find(">Caudalix v" + report::versionProducto() + " | Normativa: DS 50 MINVU"), std::string::npos);
    report::Emisor e;
    e.nombre = "Hidro <Sur>";
    e.profesional = "Ana Díaz";
    e.email = "ana@hidrosur.cl";
    e.telefono = "+56 9 1234 5678";
    ASSERT_FALSE(report::guardarEmisor(*calc, e));
    x = reporte::armarExcel(*calc, "rci").bytes;
    // A saved issuer's escaped name prefixes the title, separated by three spaces, a dash and
    // three spaces; the footer joins name, professional, email and phone with " | " ahead of the
    // version.
    EXPECT_NE(x.find(">Hidro &lt;Sur&gt;   —   Red Contra Incendio<"), std::string::npos);
    EXPECT_NE(
        x.find(">Hidro &lt;Sur&gt; | Ana Díaz | ana@hidrosur.cl | +56 9 1234 5678 | Caudalix v"), std::string::npos);
    EXPECT_NE(x.find(">contacto@caudalix.cl | www.caudalix.cl<"), std::string::npos);
}

TEST_F(Excel, CompleteExportWithoutRoomsHasNoNch2485Rows)
{
    // With no rooms, the NCh 2485 block is absent while the other modules still appear.
    calc->nchRecintos = Json::array();
    const std::string x = completo();
    EXPECT_EQ(x.find("Verificacion NCh 2485 - Artefactos"), std::string::npos);
    EXPECT_NE(x.find("Gastos por Artefacto - Agua Fria (AF)"), std::string::npos);
    EXPECT_NE(x.find("Red Contra Incendio - Gabinetes NCh 935"), std::string::npos);
    // The selection leaves a module out.
    EXPECT_EQ(completo({"rci"}).find("Red Contra Incendio - Gabinetes"), std::string::npos);
}

TEST_F(Excel, Nch2485RoomShowsItsDeficitsAsFailCells)
{
    // One room; the document must show a deficit cell "-1,00", the "Falta" and "Opc." marks, the
    // daily total and a "NO CUMPLE" verdict.
    calc->nchRecintos = Json::array({nch2485::registroRecinto("Casa 1", "vivienda_uni", 4, 0, {1, 0, 1, 1, 0})});
    const std::string x = reporte::armarExcel(*calc, "nch2485").bytes;
    for (const char* esperado : {"Verificacion NCh 2485 - Artefactos y Dotaciones Minimas por Tipo de Recinto",
             ">Casa 1 — Vivienda unifamiliar — 4 habs<", ">-1,00<", ">Falta<", ">Opc.<", ">Dotacion total: 600 L/dia<",
             ">NO CUMPLE<"})
        EXPECT_NE(x.find(esperado), std::string::npos) << esperado;
}

// The head-loss worked example (PPR 40 mm, 10 m, 88.98 L/min from 14 mca): the figures with two
// decimals, the velocity and the final pressure green within their limits.
TEST_F(Excel, HeadLossStretchesWithTheirVerdictColours)
{
    // The cell that shows `texto`, from its opening tag.
    auto celda = [](const std::string& x, const std::string& texto) {
        // Returns the text from the cell's "<td" up to the ">" just before the shown text, which
        // includes the style; it uses the first match only and is empty when the text is absent.
        const std::size_t p = x.find(">" + texto + "<");
        if (p == std::string::npos)
            return std::string();
        const std::size_t ini = x.rfind("<td", p);
        return x.substr(ini, p - ini);
    };
    // 88.98 L/min is 0.001483 m³/s, and a 32.6 mm bore has an area of 0.000835 m², so v = 1.7767
    // m/s; with alt 0, the final pressure is 14 − 1.5958 = 12.404 mca.
    Json tramo{{"de", "N1"}, {"a", "N2"}, {"mat", "PPR 40mm"}, {"dint", 32.6}, {"familia", "ppr"}, {"qi", 0},
        {"qmpManual", 88.98}, {"pIniManual", nullptr}, {"lreal", 10}, {"alt", 0}};
    calc->typed("p-inicial", "14");
    calc->STATE.tramos = Json::array({tramo});
    calc->run("perdidas", "calcular");
    std::string x = reporte::armarExcel(*calc, "perdidas").bytes;
    EXPECT_NE(celda(x, "1,78").find("#d4edda"), std::string::npos);   // 1.777 m/s ≤ 3 m/s
    EXPECT_NE(celda(x, "12,40").find("#d4edda"), std::string::npos);  // 12.404 mca ≥ the minimum
    EXPECT_NE(x.find("PERDIDA TOTAL ACUMULADA (mca):"), std::string::npos);
    EXPECT_FALSE(celda(x, "1,60").empty());  // J × Leq = 1.5958

    // The kinetic module reads K and count for each fitting; the "—" slot with K 0 and count 0
    // must still produce a "0,00" cell.
    tramo["fit"] = Json::array({Json{{"label", "Codo 90°"}, {"K", 0.9}, {"cant", 2}},
        Json{{"label", "T, paso directo"}, {"K", 0.6}, {"cant", 1}}, Json{{"label", "—"}, {"K", 0}, {"cant", 0}}});
    // The kinetic module has its own initial-pressure field and its own stretch list in STATE_CIN.
    calc->typed("cin-p-inicial", "14");
    calc->STATE_CIN.tramos = Json::array({tramo});
    calc->run("cinetico", "calcular");
    x = reporte::armarExcel(*calc, "cinetico").bytes;
    // hv = 1.7767² / 19.62: fittings 0.9 × 2 × hv = 0.2896 and 0.6 × hv = 0.0965, the empty slot 0.
    for (const char* hf : {"0,29", "0,10", "0,00"})
        EXPECT_FALSE(celda(x, hf).empty()) << hf;
    EXPECT_NE(x.find("PERDIDA TOTAL CINETICA (mca):"), std::string::npos);
}

TEST_F(Excel, TakeOffIsNumberedThroughEveryGroup)
{
    Json items = Json::array();
    for (const auto& [grupo, desc] : std::vector<std::pair<const char*, const char*>>{
             {"Tuberías", "PPR 20"}, {"Válvulas", "Llave de paso"}, {"Tuberías", "PPR 25"}})
        items.push_back(cubicacion::registroItem({grupo, desc, "", "m", 7, "", true}));
    calc->cubicacion = items;
    const std::string x = reporte::armarExcel(*calc, "cubicacion").bytes;
    // Grouped in order of first appearance, numbered 1..3 across the groups.
    const std::size_t tuberias = x.find(">Tuberías<"), valvulas = x.find(">Válvulas<");
    // Quantity 7 appears as "7,00", so the "1,00", "2,00" and "3,00" cells can only be item
    // numbers: both pipe rows come first, grouped together, and the valve row gets 3.
    const std::size_t uno = x.find(">1,00<"), dos = x.find(">2,00<"), tres = x.find(">3,00<");
    ASSERT_NE(tres, std::string::npos) << x;
    EXPECT_LT(tuberias, uno);
    EXPECT_LT(uno, x.find("PPR 20"));
    EXPECT_LT(x.find("PPR 25"), valvulas);
    EXPECT_LT(dos, valvulas);
    EXPECT_LT(valvulas, tres);
    EXPECT_LT(tres, x.find("Llave de paso"));
    EXPECT_NE(x.find("Total items: 3 — Auto: 0 — Manual: 3"), std::string::npos);
}

TEST_F(Excel, SepticSystemWritesItsFivePartsInOrderWithTheChambersMemory)
{
    // Opens the "as" view of the septic module and computes one chamber between points at distance
    // 0 (level 100) and distance 12 (level 99.8).
    calc->navGo("fosa", "as");
    calc->typed("ci-n-camaras", "1");
    calc->typed("ci-dist-0", "0");
    calc->typed("ci-cot-0", "100");
    calc->typed("ci-dist-1", "12");
    calc->typed("ci-cot-1", "99.8");
    calc->run("fosa", "ci-calc");
    const std::string x = reporte::armarExcel(*calc, "fosa").bytes;
    // Each part must be found after the previous one; since `antes` starts at 0, even the first
    // part must not sit at offset 0.
    std::size_t antes = 0;
    for (const char* parte : {"Fosa Septica  |", "Drenes de Infiltracion / Pozo Absorbente", "Camara Desgrasadora",
             "Camaras de Inspeccion", "Cota Fondo (m)", "Memoria de calculo", "Cota terreno: 99.800 m.s.n.m.",
             "Planta de Tratamiento Aguas Servidas (PTAS)"}) {
        const std::size_t p = x.find(parte);
        ASSERT_NE(p, std::string::npos) << parte;
        EXPECT_LT(antes, p) << parte;
        antes = p;
    }
}

// The toast appears only on Saved; Cancelled leaves it empty, and Failed appends the error text.
TEST_F(Excel, ToastOnlyWhenTheFileWasWritten)
{
    struct Respuesta {
        DocumentOutcome resultado;
        const char* error;
        const char* toast;
    };
    const Respuesta casos[] = {
        {DocumentOutcome::Saved, "", "Excel descargado: Caudalix_estanque_Caudalix.xls"},
        {DocumentOutcome::Cancelled, "", ""},
        {DocumentOutcome::Failed, "disco lleno", "No se pudo guardar el Excel: disco lleno"},
    };
    for (const Respuesta& r : casos) {
        // The toast is cleared before each case so that no text from the previous case carries
        // over.
        calc->showToast("");
        fake.documents.answer = {r.resultado, "x.xls", r.error};
        reporte::exportModuleXLSX(*calc, "estanque");
        EXPECT_EQ(calc->toastText(), r.toast);
        // The same file name is offered whatever the outcome.
        EXPECT_EQ(fake.documents.offers.back().name, "Caudalix_estanque_Caudalix.xls");
    }
    // The last log line names the exported module, and no log line may contain "Librer".
    EXPECT_EQ(fake.logger.lines.back(), "[Caudalix] Exportando Excel: estanque");
    for (const std::string& l : fake.logger.lines)
        EXPECT_EQ(l.find("Librer"), std::string::npos) << l;
}

std::string leer(const std::filesystem::path& p)
{
    // Binary read, so the golden file compares byte for byte.
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A small project's tank spreadsheet against its golden file; CX_UPDATE_GOLDEN=1 writes it
// instead (then read it by eye).
TEST_F(Excel, GoldenTankSpreadsheet)
{
    calc->typed("rep-proyecto", "Edificio Los Aromos");
    calc->typed("rep-ubicacion", "Av. Central 123");
    calc->typed("rep-proyectista", "M. Rojas");
    calc->typed("rep-numero", "IH-2026-014");
    calc->typed("rep-etapa", "Proyecto");
    calc->typed("est-usuarios", "10");
    calc->typed("est-dot", "150");
    calc->typed("est-tipo", "1");
    calc->run("estanque", "calcular");
    const std::string x = reporte::armarExcel(*calc, "estanque").bytes;
    // Unlike the HTML golden helper, there is no existence check here: a missing file reads as an
    // empty string and fails the comparison, with its message.
    const std::filesystem::path ruta = std::filesystem::path(CX_GOLDEN_DIR) / "estanque.xls";
    if (std::getenv("CX_UPDATE_GOLDEN")) {
        std::ofstream(ruta, std::ios::binary) << x;
        return;
    }
    EXPECT_EQ(leer(ruta), x) << "difiere de " << ruta << " (CX_UPDATE_GOLDEN=1 lo reescribe)";
}

}  // namespace
