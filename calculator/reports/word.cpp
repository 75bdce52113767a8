/*
 * Writes the Word export as one HTML page carrying the page rules and styles a word processor
 * reads when it opens a .doc file. wordDocumento renders the cover, the project data page, each
 * section's blocks through bloque, and the footer. marcoWord then wraps that body in the head and
 * stylesheet. Each block kind has a helper that writes tables with colours set both as bgcolor
 * attributes and as inline styles. Text from the document passes through escaparHtml or
 * escaparConSaltos before it enters the markup.
 */
#include "word.h"

#include <algorithm>

#include "calculator/reports/escape.h"
#include "calculator/reports/html.h"

namespace cx::report {

namespace {

constexpr const char* NAVY = "#0f2744";
constexpr const char* AZUL = "#1d4ed8";
constexpr const char* CELESTE = "#eff6ff";
constexpr const char* AZUL_CALCULADO = "#dbeafe";
constexpr const char* GRIS = "#6b7280";
constexpr const char* GRIS_FILA = "#f3f4f6";
constexpr const char* BORDE = "#cbd5e1";
constexpr const char* TEXTO = "#1f2937";
constexpr const char* VERDE = "#15803d";
constexpr const char* VERDE_FONDO = "#dcfce7";
constexpr const char* AMBAR = "#b45309";
constexpr const char* AMBAR_FONDO = "#fef3c7";
constexpr const char* ROJO = "#b91c1c";
constexpr const char* ROJO_FONDO = "#fee2e2";

// This list is printed on the project data page; the footer uses the longer NORMATIVA_PIE.
constexpr const char* NORMATIVA_PROYECTO =
    "D.S. N°50 MINVU (RIDAA) · NCh 2794 · NCh 3241 · NCh 1360 · NCh 935 · NFPA 13 · NCh 2485";
constexpr const char* NORMATIVA_PIE =
    "D.S.N°50 MINVU (RIDAA) · NCh 2794 · NCh 3241 · NCh 1360 · NCh 935 · NFPA 13 Ed.2022 · NCh 2485 · D.S.236 MINSAL";

// A4 portrait, 2 cm margins (the plain page rule for word processors that ignore named pages);
// Calibri 10 pt; headings navy with a blue rule, sub-headings blue.
constexpr const char* ESTILOS =
    "@page { size:21.0cm 29.7cm; margin:2.0cm 2.0cm 2.0cm 2.0cm; }\n"
    "@page WordSection1 { size:21.0cm 29.7cm; margin:2.0cm 2.0cm 2.0cm 2.0cm; mso-header-margin:1.0cm; "
    "mso-footer-margin:1.0cm; mso-page-orientation:portrait; }\n"
    "div.WordSection1 { page:WordSection1; }\n"
    "body { font-family:Calibri, Carlito, Arial, sans-serif; font-size:10pt; color:#1f2937; }\n"
    "p { margin:0 0 4pt 0; }\n"
    "h1 { font-family:Calibri, Carlito, Arial, sans-serif; font-size:16pt; font-weight:bold; color:#0f2744; "
    "border-bottom:2.25pt solid #1d4ed8; "
    "padding-bottom:2pt; margin:14pt 0 6pt 0; }\n"
    "h2 { font-family:Calibri, Carlito, Arial, sans-serif; font-size:12pt; font-weight:bold; color:#1d4ed8; "
    "margin:10pt 0 4pt 0; }\n"
    "table { border-collapse:collapse; }\n"
    "td, th { font-size:9pt; }\n";

// The text colour and the background of one tone.
struct Colores {
    const char* texto;
    const char* fondo;
};

// Normal has no colours of its own and falls back to navy text on the row grey, so a Normal
// verdict shows these colours.
Colores coloresDe(Tone t)
{
    switch (t) {
    case Tone::Green: return {VERDE, VERDE_FONDO};
    case Tone::Amber: return {AMBAR, AMBAR_FONDO};
    case Tone::Red: return {ROJO, ROJO_FONDO};
    case Tone::Blue: return {AZUL, AZUL_CALCULADO};
    case Tone::Grey: return {GRIS, GRIS_FILA};
    case Tone::Normal: break;
    }
    return {NAVY, GRIS_FILA};
}

std::string e(const std::string& s)
{
    return escaparHtml(s);
}

std::string oVacio(const std::string& s)
{
    return s.empty() ? "—" : s;
}

// Turns a colour constant into std::string so that + can join it with string literals.
std::string s(const char* c)
{
    return c;
}

// Used after the cover and the data page, and between sections of the complete export.
const std::string SALTO_PAGINA = "<br clear=\"all\" style=\"page-break-before:always\">\n";

std::string celdaBorde()
{
    return "border:0.75pt solid " + s(BORDE) + "; padding:2pt 5pt";
}

// Two-column table with the label cell at 45% width on the light blue fill and the value in bold
// blue. Both are escaped, and an empty value prints as "—".
std::string clavesValores(const std::vector<KeyValue>& pares)
{
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"width:100%; "
                    "border-collapse:collapse; margin-bottom:6pt\">\n";
    for (const KeyValue& p : pares)
        h += "<tr><td width=\"45%\" bgcolor=\"" + s(CELESTE) + "\" style=\"width:45%; " + celdaBorde()
            + "; font-weight:bold; color:" + NAVY + "\">" + e(p.label) + "</td><td style=\"" + celdaBorde()
            + "; font-weight:bold; color:" + AZUL + "\">" + e(oVacio(p.value)) + "</td></tr>\n";
    return h + "</table>\n";
}

std::string baldosas(const std::vector<Tile>& tiles)
{
    std::string h = "<table width=\"100%\" cellspacing=\"4\" cellpadding=\"5\" style=\"width:100%; "
                    "margin-bottom:6pt\"><tr>\n";
    // The width is split into equal integer shares, with the divisor kept at least 1. Three tiles
    // give "33%" each; no tiles give "100%" and an empty row.
    const std::string ancho = std::to_string(100 / std::max<std::size_t>(1, tiles.size())) + "%";
    for (const Tile& t : tiles) {
        // Normal tiles use navy, the same colour coloresDe gives for Normal; other tones use their
        // own text colour.
        const char* color = t.tone == Tone::Normal ? NAVY : coloresDe(t.tone).texto;
        h += "<td align=\"center\" width=\"" + ancho + "\" style=\"width:" + ancho + "; border:1.5pt solid " + s(AZUL)
            + "; text-align:center; padding:4pt\"><span style=\"font-size:7pt; color:" + GRIS + "\">"
            + e(mayusculas(t.label)) + "</span><br><span style=\"font-size:18pt; font-weight:bold; color:" + color
            + "\">" + e(oVacio(t.value)) + "</span>";
        if (!t.unit.empty())
            h += "<br><span style=\"font-size:7pt; color:" + s(GRIS) + "\">" + e(t.unit) + "</span>";
        h += "</td>\n";
    }
    return h + "</tr></table>\n";
}

std::string tabla(const Block& b)
{
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"width:100%; "
                    "border-collapse:collapse; margin-bottom:6pt\">\n<tr>";
    // Header cells go through escaparConSaltos, so column titles keep their line breaks.
    for (const std::string& c : b.columns)
        h += "<th bgcolor=\"" + s(NAVY) + "\" style=\"" + celdaBorde() + "; color:#ffffff; font-weight:bold\">"
            + escaparConSaltos(c) + "</th>";
    h += "</tr>\n";
    bool impar = false;
    for (const std::vector<std::string>& fila : b.rows) {
        h += "<tr>";
        // Cells follow the column count: a short row is padded with "—", and cells past the last
        // column are dropped.
        for (std::size_t i = 0; i < b.columns.size(); ++i) {
            const std::string celda = i < fila.size() ? oVacio(fila[i]) : "—";
            const bool calculada =
                std::find(b.computed.begin(), b.computed.end(), static_cast<int>(i)) != b.computed.end();
            // A tone read from the cell text overrides the computed-column fill. Without one,
            // columns listed by index in b.computed get the blue fill, and other cells alternate
            // white and grey rows, starting white.
            const Tone tono = tonoDeCelda(celda);
            std::string estilo = celdaBorde();
            std::string fondo = impar ? GRIS_FILA : "#ffffff";
            if (tono != Tone::Normal) {
                fondo = coloresDe(tono).fondo;
                estilo += "; color:" + s(coloresDe(tono).texto) + "; font-weight:bold";
            } else if (calculada) {
                fondo = AZUL_CALCULADO;
                estilo += "; color:" + s(AZUL) + "; font-weight:bold";
            }
            h += "<td bgcolor=\"" + fondo + "\" style=\"" + estilo + "\">" + escaparConSaltos(celda) + "</td>";
        }
        h += "</tr>\n";
        impar = !impar;
    }
    return h + "</table>\n";
}

std::string insignia(const Block& b)
{
    // Green or red follows b.pass. An empty pass or fail text falls back to the NCh 2485 wording.
    const Colores c = coloresDe(b.pass ? Tone::Green : Tone::Red);
    std::string texto = b.pass ? b.passText : b.failText;
    if (texto.empty())
        texto = b.pass ? "✓ CUMPLE NCh 2485" : "✗ NO CUMPLE NCh 2485";
    return "<table cellspacing=\"0\" cellpadding=\"5\" style=\"margin:6pt 0\"><tr><td bgcolor=\"" + s(c.fondo)
        + "\" style=\"border:1pt solid " + c.texto + "; padding:4pt 10pt; font-size:13pt; font-weight:bold; color:"
        + c.texto + "\">" + e(texto) + "</td></tr></table>\n";
}

std::string linea(const Block& b)
{
    // Grey lines are italic, other tones are bold, and Normal uses the plain body colour.
    std::string estilo = "color:" + s(b.tone == Tone::Normal ? TEXTO : coloresDe(b.tone).texto);
    if (b.tone == Tone::Grey)
        estilo += "; font-style:italic";
    else if (b.tone != Tone::Normal)
        estilo += "; font-weight:bold";
    return "<p style=\"" + estilo + "\">" + escaparConSaltos(b.text) + "</p>\n";
}

std::string banda(const Block& b)
{
    // A navy band with the title small and light above and the text large in white; empty text
    // prints as "—".
    return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" style=\"width:100%; margin:6pt 0\"><tr><td "
           "bgcolor=\""
        + s(NAVY) + "\" style=\"padding:6pt\"><span style=\"font-size:8pt; color:#cbd5e1\">" + e(b.title)
        + "</span><br><span style=\"font-size:14pt; font-weight:bold; color:#ffffff\">" + e(oVacio(b.text))
        + "</span></td></tr></table>\n";
}

std::string dictamen(const Block& b)
{
    // The whole verdict box takes the tone's colours. The label and the note are added only when
    // they are set.
    const Colores c = coloresDe(b.tone);
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" style=\"width:100%; margin:6pt "
                    "0\"><tr><td align=\"center\" bgcolor=\""
        + s(c.fondo) + "\" style=\"border:1.5pt solid " + c.texto
        + "; text-align:center; padding:6pt\"><span style=\"font-size:8pt; color:" + GRIS + "\">"
        + e(mayusculas(b.title)) + "</span><br><span style=\"font-size:16pt; font-weight:bold; color:" + c.texto + "\">"
        + e(oVacio(b.text)) + "</span>";
    if (!b.label.empty())
        h += "<br><span style=\"font-size:11pt; font-weight:bold; color:" + s(c.texto) + "\">" + e(b.label) + "</span>";
    if (!b.note.empty())
        h += "<br><span style=\"font-size:8pt; color:" + s(GRIS) + "\">" + e(b.note) + "</span>";
    return h + "</td></tr></table>\n";
}

std::string bloque(const Block& b)
{
    switch (b.kind) {
    case Block::Kind::Heading:
    // Heading and H1 render alike as h1, which the stylesheet draws with the blue rule. A subtitle
    // adds a small grey line.
    case Block::Kind::H1: {
        std::string h = "<h1>" + e(b.title) + "</h1>\n";
        if (!b.subtitle.empty())
            h += "<p style=\"font-size:8pt; color:" + s(GRIS) + "\">" + e(b.subtitle) + "</p>\n";
        return h;
    }
    case Block::Kind::H2: return "<h2>► " + e(b.title) + "</h2>\n";
    case Block::Kind::KeyValues: return clavesValores(b.pairs);
    case Block::Kind::Tiles: return baldosas(b.tiles);
    case Block::Kind::Table: return tabla(b);
    case Block::Kind::Badge: return insignia(b);
    // The link is written as escaped text, not as a hyperlink, and is left out when empty.
    case Block::Kind::CatalogNote:
        return "<p style=\"font-size:8pt; color:" + s(GRIS) + "\">Catálogo: " + e(b.maker) + " — " + e(b.label)
            + (b.link.empty() ? "" : " — " + e(b.link)) + "</p>\n";
    case Block::Kind::Line: return linea(b);
    case Block::Kind::Band: return banda(b);
    case Block::Kind::Verdict: return dictamen(b);
    // The text, the note as superscript, the rest, and an optional bold tail go into one monospace
    // paragraph. With text "v" and note "2", it shows v².
    case Block::Kind::Formula: {
        std::string h = "<p style=\"font-family:Consolas, 'DejaVu Sans Mono', monospace\">" + e(b.text) + "<sup>"
            + e(b.note) + "</sup>" + e(b.after);
        if (!b.bold.empty())
            h += "<b>" + e(b.bold) + "</b>";
        return h + "</p>\n";
    }
    case Block::Kind::Spacer: return "<p>&nbsp;</p>\n";
    case Block::Kind::PageBreak: return SALTO_PAGINA;
    }
    // Reached only for a kind value outside the listed cases, and then nothing is written.
    return "";
}

// The cover: the issuer's logo, else its name, then its professional and title, then the title.
std::string portada(const Documento& d)
{
    const Emisor& em = d.emisor;
    std::string h = "<div align=\"center\" style=\"text-align:center; margin-top:80pt\">\n";
    // Only the user's own issuer shows a logo, a name or a signature. The logo is used only when
    // it begins with "data:image/" (rfind at 0 tests the prefix); otherwise the issuer's name is
    // shown instead.
    if (em.esPropia && em.logo.rfind("data:image/", 0) == 0)
        h += "<p align=\"center\" style=\"text-align:center\"><img src=\"" + e(em.logo)
            + "\" style=\"max-height:70pt; max-width:200pt\" alt=\"\"></p>\n";
    else if (em.esPropia && !em.nombre.empty())
        h += "<p align=\"center\" style=\"text-align:center; font-size:30pt; font-weight:bold; color:" + s(AZUL) + "\">"
            + e(em.nombre) + "</p>\n";
    if (em.esPropia) {
        // The professional and the title are joined with " — " only when both are set. With only a
        // title, the title alone prints.
        std::string firma = em.profesional;
        if (!em.titulo.empty())
            firma += (firma.empty() ? "" : " — ") + em.titulo;
        if (!firma.empty())
            h += "<p align=\"center\" style=\"text-align:center; font-size:14pt; color:" + s(GRIS) + "\">" + e(firma)
                + "</p>\n";
    }
    // Every cover ends with the document title in capitals, followed by a page break.
    h += "<p align=\"center\" style=\"text-align:center; margin-top:40pt; font-size:22pt; font-weight:bold; color:"
        + s(NAVY) + "\">" + e(mayusculas(d.titulo)) + "</p>\n";
    return h + "</div>\n" + SALTO_PAGINA;
}

std::string paginaDatos(const Documento& d)
{
    const ProjData& p = d.proyecto;
    // The project fields are printed as they stand, and empty ones show "—" through clavesValores.
    return "<h1>DATOS DEL PROYECTO</h1>\n"
        + clavesValores({{"Proyecto:", p.proy}, {"Ubicación:", p.ubi}, {"Proyectista:", p.ing}, {"N° Proyecto:", p.num},
            {"Etapa:", p.etapa}, {"Fecha:", p.fecha}, {"Normativa:", NORMATIVA_PROYECTO}})
        + SALTO_PAGINA;
}

std::string pie(const Documento& d)
{
    std::string h = "<hr style=\"border:none; border-top:1pt solid " + s(BORDE) + "; margin-top:14pt\">\n";
    // The issuer part and the contact part are inserted as cxEmisorHTML and cxEmisorContactoHTML
    // return them, with no escaping added here.
    h +=
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"width:100%\"><tr><td style=\"font-size:8pt; "
        "color:"
        + s(TEXTO) + "\">" + cxEmisorHTML(d.emisor)
        + "</td><td align=\"right\" style=\"text-align:right; font-size:8pt; color:" + GRIS + "\">"
        + cxEmisorContactoHTML(d.emisor) + "</td></tr></table>\n";
    h += "<p style=\"font-size:7.5pt; color:" + s(GRIS) + "\">Normativa: " + NORMATIVA_PIE + "</p>\n";
    return h;
}

}  // namespace

// Builds the whole file: a fixed leading byte sequence, the html element with the office
// namespaces, a charset meta and a ProgId meta, and the escaped title. Next comes a conditional
// block asking for print view at 100% zoom, then the styles and the body inside div.WordSection1,
// which the stylesheet ties to its named page. estilos and cuerpo are inserted verbatim, so
// callers must pass markup that is already escaped.
std::string marcoWord(const std::string& titulo, const std::string& estilos, const std::string& cuerpo)
{
    std::string h = "\xEF\xBB\xBF";
    h += "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:w=\"urn:schemas-microsoft-com:office:word\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n<head>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
         "<meta name=\"ProgId\" content=\"Word.Document\">\n<title>"
        + e(titulo)
        + "</title>\n<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View><w:Zoom>100</w:Zoom>"
          "<w:DoNotOptimizeForBrowser/></w:WordDocument></xml><![endif]-->\n<style>\n"
        + estilos + "</style>\n</head>\n<body>\n<div class=\"WordSection1\">\n" + cuerpo + "</div>\n</body>\n</html>\n";
    return h;
}

std::string tituloWord(const std::string& clave)
{
    // Keys not in this table, including redap and alcant, get "Cálculo Hidráulico". Here all and
    // resumen have fixed Word titles.
    static const std::pair<const char*, const char*> TITULOS[] = {
        {"alluvias", "Aguas Lluvias"},
        {"acs", "Calentador ACS"},
        {"solar", "Termo Solar SST"},
        {"arranque", "Arranque AP"},
        {"gastos", "Gastos por Artefacto"},
        {"medidor", "Medidor MAP"},
        {"perdidas", "Pérdidas de Carga L.Equiv."},
        {"cinetico", "Pérdidas de Carga M.Cinético"},
        {"ueh", "UEH / Colectores AS"},
        {"fosa", "Fosa Séptica"},
        {"humedal", "Humedal Depurador"},
        {"estanque", "Estanque AP"},
        {"bomba", "Bomba AP"},
        {"rci", "Red Contra Incendio"},
        {"nch2485", "Verificación NCh 2485"},
        {"cubicacion", "Cubicación de Materiales"},
        {"peas", "PEAS — Planta Elevadora AS"},
        {"all", "Memoria de Cálculo Completa"},
        {"resumen", "Resumen Ejecutivo"},
    };
    for (const auto& [k, t] : TITULOS)
        if (clave == k)
            return t;
    return "Cálculo Hidráulico";
}

std::string nombreSeguro(const std::string& s)
{
    std::string out;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // A multi-byte letter gives one "_" for its lead byte (top two bits set), and its
        // continuation bytes are skipped. Other ASCII bytes outside letters, digits, "_" and "-"
        // become "_". For example, "Edificio Ñandú" gives "Edificio__and_".
        if (c >= 0x80) {
            // One "_" for the whole letter, whatever its length in bytes.
            if ((c & 0xC0) == 0xC0)
                out += '_';
            continue;
        }
        const bool valido =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        out += valido ? static_cast<char>(c) : '_';
    }
    return out;
}

std::string nombreArchivoWord(const std::string& prefijo, const std::string& proyecto)
{
    // An empty project name becomes "Proyecto". Only the project name is sanitized; the prefix is
    // used as given.
    return "Caudalix_" + prefijo + "_" + nombreSeguro(proyecto.empty() ? "Proyecto" : proyecto) + ".doc";
}

std::string wordDocumento(const Documento& d)
{
    // Section page breaks apply only to the complete export; single-module documents run their
    // sections together.
    const bool completo = d.clave == CLAVE_TODO;
    std::string cuerpo = portada(d) + paginaDatos(d);
    for (std::size_t i = 0; i < d.secciones.size(); ++i) {
        const Section& sec = d.secciones[i];
        for (const Block& b : sec.blocks)
            cuerpo += bloque(b);
        // The last section closes on the footer, not on an empty page.
        if (completo && sec.pageBreakAfter && i + 1 < d.secciones.size())
            cuerpo += SALTO_PAGINA;
    }
    // Only the executive summary gets the closing note, placed before the footer.
    if (d.clave == "resumen")
        cuerpo +=
            "<p style=\"margin-top:12pt; font-style:italic; color:" + s(GRIS) + "\">" + NOTA_FIN_RESUMEN + "</p>\n";
    cuerpo += pie(d);
    // The window title, which carries the issuer's name when the issuer is the user's own, becomes
    // the file's title element.
    return marcoWord(d.tituloVentana, ESTILOS, cuerpo);
}

}  // namespace cx::report
