// The DXF export of the overlays' drawings: colours, path segments, styles, the entities and the
// file's header, and what the user sees when saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

#include "calculator/exports/dxf.h"
#include "calculator/modules/diagramas.h"
#include "calculator_fixture.h"
#include "dxf_entidades.h"

namespace cx {
namespace {

using dxf::Punto;
using dxf::Segmento;
using test::EntidadDxf;
using test::entidadesDxf;

// Each case gives the ACI colour expected for one SVG colour. Hex with three or six digits and
// colour names match in any case. "none", empty, "transparent", rgb(), a five-digit hex, non-hex
// digits and colours that no rule matches all give 7.
TEST(SvgColorToACI, FirstMatchingRule)
{
    const std::pair<const char*, int> casos[] = {
        {"#f00", 1},
        {"#222", 250},
        {"#333333", 7},  // channels 51: neither dark enough for 250 nor light enough for 8
        {"#999", 8},
        {"#0080ff", 7},  // no rule matches
        {"rgb(255,0,0)", 7},
        {"Blue", 5},
        {"#ff0", 2},
        {"#0f0", 3},
        {"#0ff", 4},
        {"#F0F", 6},
        {"#ffffff", 7},
        {"#1d4ed8", 5},
        {"none", 7},
        {"", 7},
        {"transparent", 7},
        {"ORANGE", 30},
        {"brown", 24},
        {"black", 250},
        {"grey", 8},
        {"#12345", 7},
        {"#ggg", 7},
    };
    for (const auto& [color, aci] : casos)
        EXPECT_EQ(dxf::svgColorToACI(color), aci) << color;
}

TEST(PathToLines, StraightSegmentsOfEachCommand)
{
    // A case is a path string and the straight segments expected from it, in drawing order.
    const struct {
        const char* d;
        std::vector<Segmento> segmentos;
    } casos[] = {
        {"M10 10 L20 10 L20 20 Z", {{{10, 10}, {20, 10}}, {{20, 10}, {20, 20}}, {{20, 20}, {10, 10}}}},
        {"M10 10", {}},
        // Ignored commands leave the current point where it was.
        {"M0 0 Q5 5 10 0 l10 0", {{{0, 0}, {10, 0}}}},
        {"M1 1 A5 5 0 0 1 10 0 h5 S1 1 2 2 T3 3 v-2", {{{1, 1}, {6, 1}}, {{6, 1}, {6, -1}}}},
        {"m5 5 h10 v10 H0 V-2.5", {{{5, 5}, {15, 5}}, {{15, 5}, {15, 15}}, {{15, 15}, {0, 15}}, {{0, 15}, {0, -2.5}}}},
        {"M0 0 c1 1 2 2 3 4 1 1 2 2 3 4", {{{0, 0}, {3, 4}}, {{3, 4}, {6, 8}}}},
        {"M0 0 C1 1 2 2 3 4", {{{0, 0}, {3, 4}}}},
        // A close at the start draws nothing; after a close the point is the start again.
        {"M2 2 L4 2 L2 2 Z l1 1", {{{2, 2}, {4, 2}}, {{4, 2}, {2, 2}}, {{2, 2}, {3, 3}}}},
        {"M0,0L10,0,10,5", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}}},
        {"M-1.5-2.5L.5.5", {{{-1.5, -2.5}, {0.5, 0.5}}}},
        // Further pairs of a move are not lines.
        {"M0 0 5 5 L1 0", {{{0, 0}, {1, 0}}}},
    };
    // Worked cases: "c1 1 2 2 3 4 1 1 2 2 3 4" repeats the relative curve, so it ends at (3,4) and
    // then (6,8), one chord each. In "M0 0 5 5 L1 0" the current point stays at (0,0).
    // "M-1.5-2.5L.5.5" shows that a sign or a second dot starts a new number. A leading "m" acts
    // as absolute, from the origin.
    for (const auto& c : casos)
        EXPECT_EQ(dxf::pathToLines(c.d), c.segmentos) << c.d;
}

TEST(ExtractStyle, OneProperty)
{
    // Names match whole, so "stroke" does not find "stroke-width". Matching ignores case, spaces
    // around the name and the value are trimmed, and a missing property gives an empty string.
    EXPECT_EQ(dxf::extractStyle("stroke-width: 3; fill:none", "stroke-width"), "3");
    EXPECT_EQ(dxf::extractStyle("stroke-width: 3; fill:none", "fill"), "none");
    EXPECT_EQ(dxf::extractStyle(" Fill : #F00 ;", "fill"), "#F00");
    EXPECT_EQ(dxf::extractStyle("stroke-width: 3", "stroke"), "");
}

std::string svg(const std::string& viewBox, const std::string& cuerpo)
{
    // The XML declaration and a comment come before the root, so the converter must get past them.
    // The viewBox attribute is left out when empty, which tests the default size.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- dibujo de prueba -->\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\""
        + (viewBox.empty() ? std::string() : " viewBox=\"" + viewBox + "\"") + ">" + cuerpo + "</svg>";
}

std::vector<EntidadDxf> convertir(const std::string& viewBox, const std::string& cuerpo)
{
    const auto r = dxf::svgToDxf(svg(viewBox, cuerpo));
    // A failed conversion is recorded without stopping the test, and an empty list is returned so
    // the comparison still runs and shows the input.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? entidadesDxf(r.value()) : std::vector<EntidadDxf>{};
}

// In the view box 0 0 500 380, y becomes 380 − y: the rect at y=20 with height 50 gives 360 and
// 310. Lines, paths and polylines go to TUBERIA, circles and ellipses to EQUIPO (an ellipse as a
// circle of radius rx), and texts to TEXTO. The two rects differ only in style and land on RELLENO
// and CONTORNO.
TEST(SvgToDxf, EntitiesByElement)
{
    // Coordinates and radii are written with two decimals and z as "0.0". A text's height is 0.6 ×
    // its font size: 12 → 7.20, 20px → 12.00, and no size → 6.00. A missing x or y2 counts as 0,
    // so y2 becomes 380.00.
    const struct {
        const char* cuerpo;
        std::vector<EntidadDxf> entidades;
    } casos[] = {
        // The vertical axis is flipped inside the view box's height.
        {R"(<rect x="10" y="20" width="100" height="50" stroke="#222"/>)",
            {{"LWPOLYLINE", "RELLENO", 250,
                {{90, "4"}, {70, "1"}, {10, "10.00"}, {20, "360.00"}, {10, "110.00"}, {20, "360.00"}, {10, "110.00"},
                    {20, "310.00"}, {10, "10.00"}, {20, "310.00"}}}}},
        {R"(<rect x="0" y="0" width="10" height="10" style="stroke:#f00;stroke-width:2.5"/>)",
            {{"LWPOLYLINE", "CONTORNO", 1,
                {{90, "4"}, {70, "1"}, {10, "0.00"}, {20, "380.00"}, {10, "10.00"}, {20, "380.00"}, {10, "10.00"},
                    {20, "370.00"}, {10, "0.00"}, {20, "370.00"}}}}},
        {R"(<path d="M10 10 L20 10 L20 20 Z" stroke="blue"/>)",
            {{"LINE", "TUBERIA", 5,
                 {{10, "10.00"}, {20, "370.00"}, {30, "0.0"}, {11, "20.00"}, {21, "370.00"}, {31, "0.0"}}},
                {"LINE", "TUBERIA", 5,
                    {{10, "20.00"}, {20, "370.00"}, {30, "0.0"}, {11, "20.00"}, {21, "360.00"}, {31, "0.0"}}},
                {"LINE", "TUBERIA", 5,
                    {{10, "20.00"}, {20, "360.00"}, {30, "0.0"}, {11, "10.00"}, {21, "370.00"}, {31, "0.0"}}}}},
        {R"(<path d="M10 10" stroke="blue"/>)", {}},
        {R"(<line x1="1" y1="2" x2="3.456" stroke="none" fill="#0ff"/>)",
            {{"LINE", "TUBERIA", 4,
                {{10, "1.00"}, {20, "378.00"}, {30, "0.0"}, {11, "3.46"}, {21, "380.00"}, {31, "0.0"}}}}},
        {R"(<circle cx="50" cy="80" r="12.5" stroke="#dc2626"/><ellipse cx="5" cy="5" rx="4" ry="2"/>)",
            {{"CIRCLE", "EQUIPO", 1, {{10, "50.00"}, {20, "300.00"}, {30, "0.0"}, {40, "12.50"}}},
                {"CIRCLE", "EQUIPO", 7, {{10, "5.00"}, {20, "375.00"}, {30, "0.0"}, {40, "4.00"}}}}},
        {R"(<polyline points="0,0 10,0 10,10 7" stroke="#222"/><polygon points="0 0, 5 5, 0 5"/>)",
            {{"LWPOLYLINE", "TUBERIA", 250,
                 {{90, "3"}, {70, "0"}, {10, "0.00"}, {20, "380.00"}, {10, "10.00"}, {20, "380.00"}, {10, "10.00"},
                     {20, "370.00"}}},
                {"LWPOLYLINE", "TUBERIA", 7,
                    {{90, "3"}, {70, "1"}, {10, "0.00"}, {20, "380.00"}, {10, "5.00"}, {20, "375.00"}, {10, "0.00"},
                        {20, "375.00"}}}}},
        {R"(<polyline points="3 4"/>)", {}},
        // A text's spans add their characters to it and draw nothing themselves.
        {R"(<text x="5" y="30" font-size="12">Cota <tspan font-weight="bold">Hg</tspan></text>)",
            {{"TEXT", "TEXTO", 7, {{10, "5.00"}, {20, "350.00"}, {30, "0.0"}, {40, "7.20"}, {1, "Cota Hg"}}}}},
        {R"(<text x="0" y="0" style="font-size:20px" stroke="none" fill="#222">	Q &amp; H&#10;</text>)",
            {{"TEXT", "TEXTO", 250, {{10, "0.00"}, {20, "380.00"}, {30, "0.0"}, {40, "12.00"}, {1, "Q & H"}}}}},
        {R"(<text x="1" y="1">   </text><g><text y="1">x</text></g><defs/>)",
            {{"TEXT", "TEXTO", 7, {{10, "0.00"}, {20, "379.00"}, {30, "0.0"}, {40, "6.00"}, {1, "x"}}}}},
    };
    // The polyline's trailing lone "7" is dropped, leaving three vertices with flag 70 = 0; the
    // polygon gets 70 = 1. A one-point polyline draws nothing. With stroke "none", the colour
    // comes from the fill. A text with only blanks draws nothing, texts inside g are drawn, and
    // &amp; is decoded while the surrounding tab and &#10; are trimmed.
    for (const auto& c : casos)
        EXPECT_EQ(convertir("0 0 500 380", c.cuerpo), c.entidades) << c.cuerpo;
}

// The header's values by variable name.
std::map<std::string, std::vector<std::string>> cabecera(const std::string& archivo)
{
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(archivo);
    std::string codigo, valor, actual;
    // Reads code/value line pairs. A code 9 names the variable and every value after it is added
    // to that name until the next 9. Values before the first 9 are skipped. Reading stops at the
    // first ENDSEC, so only the section holding the variables is read.
    while (std::getline(in, codigo) && std::getline(in, valor)) {
        if (codigo == "0" && valor == "ENDSEC")
            break;
        if (codigo == "9")
            actual = valor;
        else if (!actual.empty())
            out[actual].push_back(valor);
    }
    return out;
}

TEST(SvgToDxf, HeaderLayersAndExtents)
{
    const auto r = dxf::svgToDxf(svg("0 0 800.5 380", ""));
    ASSERT_TRUE(r.ok());
    const auto h = cabecera(r.value());
    EXPECT_EQ(h.at("$ACADVER"), std::vector<std::string>{"AC1015"});
    EXPECT_EQ(h.at("$DWGCODEPAGE"), std::vector<std::string>{"ANSI_1252"});
    EXPECT_EQ(h.at("$INSUNITS"), std::vector<std::string>{"4"});
    EXPECT_EQ(h.at("$EXTMIN"), (std::vector<std::string>{"0.0", "0.0", "0.0"}));
    // Header numbers have one decimal: the 380 of the view box is written "380.0", while 800.5
    // keeps its digit.
    EXPECT_EQ(h.at("$EXTMAX"), (std::vector<std::string>{"800.5", "380.0", "0.0"}));
    // The layer table declares 7 entries, matching the seven entries of CAPAS checked next.
    EXPECT_NE(r.value().find("0\nTABLE\n2\nLAYER\n100\nAcDbSymbolTable\n70\n7\n"), std::string::npos);
    std::string capas;
    for (const dxf::Capa& c : dxf::CAPAS)
        capas += std::string(c.nombre) + "=" + std::to_string(c.color) + " ";
    // The same seven layer names the reader test requires, here in table order with each default
    // colour.
    EXPECT_EQ(capas, "0=7 CONTORNO=7 TUBERIA=5 TEXTO=2 COTAS=3 EQUIPO=1 RELLENO=8 ");
    EXPECT_TRUE(r.value().ends_with("0\nENDSEC\n0\nEOF\n"));

    // Without a view box: 800 × 400.
    const auto sin = dxf::svgToDxf(svg("", R"(<line x1="0" y1="0" x2="1" y2="1"/>)"));
    ASSERT_TRUE(sin.ok());
    EXPECT_EQ(cabecera(sin.value()).at("$EXTMAX"), (std::vector<std::string>{"800.0", "400.0", "0.0"}));
    // Without a view box the height 400 is used for the flip: y1 0 becomes 400.00 in group 20, the
    // second value kept.
    EXPECT_EQ(entidadesDxf(sin.value()).at(0).valores.at(1).second, "400.00");

    // A document without an svg root and a malformed one both give the same message.
    EXPECT_EQ(dxf::svgToDxf("<html><body/></html>").error(), "No se encontró el diagrama SVG.");
    EXPECT_EQ(dxf::svgToDxf("<svg><rect></svg>").error(), "No se encontró el diagrama SVG.");
    EXPECT_FALSE(dxf::areaViewBox(svg("", "")));
    // Commas also separate view box numbers; the area is 800 × 380 = 304000. Without a view box
    // the optional is empty.
    EXPECT_DOUBLE_EQ(*dxf::areaViewBox(svg("0,0,800,380", "")), 800.0 * 380.0);
}

TEST(SvgToDxf, TextsInTheDeclaredCodePage)
{
    const auto e = convertir("0 0 100 100", "<text>Válvula Ø ≥ 0.6 m/s — 1.5 m³ γ €</text>");
    ASSERT_EQ(e.size(), 1u);
    // Characters in Windows-1252 become one byte each. Others, such as ≥ and γ, are written as \U+
    // followed by four hex digits of the code point.
    EXPECT_EQ(e[0].valores.back().second, "V\xE1lvula \xD8 \\U+2265 0.6 m/s \x97 1.5 m\xB3 \\U+03B3 \x80");
    // The literal is split so that \xFF does not absorb the "b" as another hex digit. The byte
    // that is not valid UTF-8 becomes "?".
    EXPECT_EQ(dxf::windows1252("a\xFF"
                               "b"),
        "a?b");  // not UTF-8
}

// A decimal comma in the program's locale never reaches the file.
struct Coma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(SvgToDxf, DecimalPointWhateverTheLocale)
{
    // The locale owns the Coma facet. The previous global locale is put back right after the
    // conversion, before any ASSERT can return, so later tests never run with a comma.
    const std::locale antes = std::locale::global(std::locale(std::locale::classic(), new Coma));
    const auto r = dxf::svgToDxf(svg("0 0 12.5 10", R"(<circle cx="1.25" cy="2" r="0.5"/>)"));
    std::locale::global(antes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(cabecera(r.value()).at("$EXTMAX"), (std::vector<std::string>{"12.5", "10.0", "0.0"}));
    // cy 2 in a height of 10 gives 10 − 2 = 8.00. All values use a dot although the global locale
    // uses a comma.
    EXPECT_EQ(entidadesDxf(r.value()).at(0).valores,
        (std::vector<std::pair<int, std::string>>{{10, "1.25"}, {20, "8.00"}, {30, "0.0"}, {40, "0.50"}}));
}

struct ExportDiag : test::CalculatorTest {};

TEST_F(ExportDiag, EveryOverlayIsSavedUnderItsName)
{
    const std::pair<const char*, const char*> casos[] = {
        {"diag-bomba", "Caudalix_Bomba_AP.dxf"},
        {"diag-peas", "Caudalix_PEAS.dxf"},
        {"diag-fosa", "Caudalix_Fosa_Septica.dxf"},
        {"diag-estanque", "Caudalix_Estanque_AP.dxf"},
        {"diag-rci", "Caudalix_Red_Contra_Incendio.dxf"},
        {"diag-alluvias", "Caudalix_Aguas_Lluvias.dxf"},
        {"diag-solar", "Caudalix_Diagrama.dxf"},
    };
    std::size_t overlays = 0;
    for (const ModuleDecl& m : calc->modules())
        overlays += m.diagrams.size();
    // The count makes sure the table covers the diagrams of every module, so a new overlay without
    // a case fails here.
    EXPECT_EQ(overlays, std::size(casos));
    for (const auto& [id, nombre] : casos) {
        fake.documents.offers.clear();
        diagramas::exportDiagDXF(*calc, id);
        ASSERT_EQ(fake.documents.offers.size(), 1u) << id << ": " << calc->toastText();
        EXPECT_EQ(fake.documents.offers[0].name, nombre);
        EXPECT_EQ(calc->toastText(), std::string("DXF descargado: ") + nombre);
        const auto entidades = entidadesDxf(fake.documents.offers[0].bytes);
        // A drawing of its own: outlines, pipes and labels.
        std::map<std::string, int> porCapa;
        for (const EntidadDxf& e : entidades)
            ++porCapa[e.capa];
        // Thresholds check that each overlay exports its own drawing, with more than five texts
        // and more than five outline, pipe or fill entities.
        EXPECT_GT(porCapa["TEXTO"], 5) << id;
        EXPECT_GT(porCapa["TUBERIA"] + porCapa["CONTORNO"] + porCapa["RELLENO"], 5) << id;
    }
}

TEST_F(ExportDiag, ToastOnlyWhenTheFileWasWritten)
{
    calc->showToast("antes");
    fake.documents.answer = {DocumentOutcome::Cancelled, "", ""};
    diagramas::exportDiagDXF(*calc, "diag-bomba");
    // Cancelling still makes the offer, but the earlier toast stays.
    EXPECT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(calc->toastText(), "antes");

    fake.documents.answer = {DocumentOutcome::Failed, "", "Permiso denegado (os error 13)"};
    diagramas::exportDiagDXF(*calc, "diag-estanque");
    EXPECT_EQ(calc->toastText(), "No se pudo guardar el DXF: Permiso denegado (os error 13)");

    diagramas::exportDiagDXF(*calc, "diag-nada");
    EXPECT_EQ(calc->toastText(), "Diagrama no encontrado");
    // Offers are not cleared in this test and accumulate: one each from the cancelled and the
    // failed save. The unknown id adds none.
    EXPECT_EQ(fake.documents.offers.size(), 2u);
}

}  // namespace
}  // namespace cx

namespace cx {
namespace {

std::string leerArchivo(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The tank's drawing as a CAD program receives it; CX_UPDATE_GOLDEN=1 rewrites the file (then
// open it with a CAD reader and read the diff).
TEST_F(ExportDiag, GoldenDrawingOfTheTank)
{
    // Builds the file's bytes directly, with no save offer or toast.
    const Result<std::string> dxf = diagramas::archivoDxf(*calc, "diag-estanque");
    ASSERT_TRUE(dxf.ok()) << dxf.error();
    const std::filesystem::path ruta = std::filesystem::path(CX_GOLDEN_DIR) / "estanque.dxf";
    // Only the variable's presence is checked, so any value, even "0", rewrites the file. The test
    // then returns without comparing.
    if (std::getenv("CX_UPDATE_GOLDEN")) {
        std::ofstream(ruta, std::ios::binary) << dxf.value();
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(ruta)) << ruta;
    // Compared byte for byte, so any change in number formatting or entity order shows up here.
    EXPECT_EQ(leerArchivo(ruta), dxf.value()) << "difiere de " << ruta << " (CX_UPDATE_GOLDEN=1 lo reescribe)";
}

}  // namespace
}  // namespace cx
