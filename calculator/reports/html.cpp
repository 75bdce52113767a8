/*
 * Turns report Blocks into HTML for Qt rich text, either for the on-screen preview or for exported
 * documents. htmlBloques renders a plain list of blocks with a given palette. htmlDocumento walks
 * a Documento's sections, skips sections hidden by marker index, and wraps the body in marco's
 * header and footer. marcasSecciones labels the same markers in the same order, so an index in
 * opciones.ocultas matches the label at that index. Colours come from a thread-local palette that
 * ConPaleta sets for the length of each public call, and helpers read it through P().
 */
#include "html.h"

#include <algorithm>
#include <cstdint>

#include "calculator/reports/escape.h"

namespace cx::report {

namespace {

// Barlow first, the faces every Debian machine has next, and a black-and-white emoji face last:
// colour emoji come out blank in PDF files.
constexpr const char* FUENTE = "'Barlow', 'DejaVu Sans', 'Symbola'";
// Monospaced stack for values, tile figures and formulas, with the same black-and-white emoji
// fallback.
constexpr const char* MONO = "'JetBrains Mono', 'DejaVu Sans Mono', 'Symbola'";

// The short norm list goes in the project card of exported documents; NORMATIVA goes in the footer
// of both targets.
constexpr const char* NORMATIVA_PROYECTO =
    "D.S.N°50 MINVU (RIDAA) · NCh 2794 · NCh 3241 · NCh 1360 · NCh 935 · NFPA 13 · NCh 2485";
constexpr const char* NORMATIVA =
    "D.S. N°50 MINVU (RIDAA) · NCh 2794 · NCh 3241 · NCh 1360 · D.S. 236 MINSAL · NCh 935 · NFPA 13 Ed.2022 · NCh 2485";

// Text colour and background for one Tone.
struct Colores {
    const char* texto;
    const char* fondo;
};

// Thread-local, so renders on different threads do not see each other's palette; null outside a
// public call.
thread_local const Paleta* g_paleta = nullptr;

// Falls back to the paper palette when no ConPaleta is active.
const Paleta& P()
{
    return g_paleta ? *g_paleta : PALETA_PAPEL;
}

// The palette a public entry point renders with, for the duration of the call.
class ConPaleta {
public:
    // Saves the previous pointer and restores it on destruction, so a nested call leaves the outer
    // palette in place; copying is deleted so the restore happens once.
    explicit ConPaleta(const Paleta& p) : m_antes(g_paleta) { g_paleta = &p; }
    ~ConPaleta() { g_paleta = m_antes; }
    ConPaleta(const ConPaleta&) = delete;
    ConPaleta& operator=(const ConPaleta&) = delete;

private:
    const Paleta* m_antes;
};

// Blue uses the computed-column background; Normal falls through to navy on the alternating row
// colour.
Colores coloresDe(Tone t)
{
    switch (t) {
    case Tone::Green: return {P().verde, P().verdeFondo};
    case Tone::Amber: return {P().ambar, P().ambarFondo};
    case Tone::Red: return {P().rojo, P().rojoFondo};
    case Tone::Blue: return {P().azul, P().columnaCalculada};
    case Tone::Grey: return {P().grisClaro, P().filaAlterna};
    case Tone::Normal: break;
    }
    return {P().navy, P().filaAlterna};
}

std::string e(const std::string& s)
{
    return escaparHtml(s);
}

// Empty values print as an em dash, so cells and tiles never render blank.
std::string oVacio(const std::string& s)
{
    return s.empty() ? "—" : s;
}

// The maker's page only when it is a web address; anything else is shown as text.
bool esDireccionWeb(const std::string& s)
{
    return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
}

// A narrow coloured cell acts as a side bar next to the title; H1 titles are 11pt and other
// headings 10.5pt.
std::string encabezado(const Block& b, bool preview)
{
    // Qt keeps no margin above a table: a small empty paragraph parts the heading from what precedes it.
    std::string h = "<p style=\"font-size:5pt; margin:0\">&nbsp;</p><table width=\"100%\" cellspacing=\"0\" "
                    "cellpadding=\"0\" style=\"margin-bottom:4pt\"><tr><td width=\"5\" bgcolor=\"";
    h += P().azul;
    h += "\"></td><td style=\"padding-left:6pt\"><span style=\"font-size:";
    h += b.kind == Block::Kind::H1 ? "11pt" : "10.5pt";
    h += "; font-weight:700; color:";
    h += P().azulTitulo;
    h += "\">" + e(b.title) + "</span>";
    if (!b.subtitle.empty())
        h += "<br><span style=\"font-size:7pt; color:" + std::string(P().gris) + "\">" + e(b.subtitle) + "</span>";
    h += "</td></tr></table>";
    (void)preview;
    return h;
}

// Rows alternate starting with the plain background; empty values show "—".
std::string clavesValores(const std::vector<KeyValue>& pares)
{
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-bottom:4pt\">";
    bool alterna = false;
    for (const KeyValue& p : pares) {
        h += "<tr><td width=\"45%\" bgcolor=\"";
        h += alterna ? P().filaAlterna : P().fondo;
        h += "\" style=\"font-weight:700; color:" + std::string(P().grisEtiqueta) + "\">" + e(p.label)
            + "</td><td bgcolor=\"";
        h += alterna ? P().filaAlterna : P().fondo;
        h += "\" style=\"font-family:" + std::string(MONO) + "; color:" + P().azul + "\">" + e(oVacio(p.value))
            + "</td></tr>";
        alterna = !alterna;
    }
    return h + "</table>";
}

// All tiles share a single table row, so each extra tile narrows the others; labels are
// upper-cased and the unit span appears only when non-empty.
std::string baldosas(const std::vector<Tile>& tiles)
{
    std::string h = "<table width=\"100%\" cellspacing=\"4\" cellpadding=\"6\" style=\"margin-bottom:4pt\"><tr>";
    for (const Tile& t : tiles) {
        const Colores c = coloresDe(t.tone);
        h += "<td align=\"center\" bgcolor=\"";
        h += c.fondo;
        h += "\"><span style=\"font-size:6.5pt; font-weight:600; color:" + std::string(P().gris) + "\">"
            + e(mayusculas(t.label)) + "</span><br><span style=\"font-family:" + MONO
            + "; font-size:13pt; font-weight:700; color:" + c.texto + "\">" + e(oVacio(t.value)) + "</span>";
        if (!t.unit.empty())
            h += " <span style=\"font-size:7pt; color:" + std::string(P().gris) + "\">" + e(t.unit) + "</span>";
        h += "</td>";
    }
    return h + "</tr></table>";
}

std::string tabla(const Block& b)
{
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" style=\"border-color:";
    h += P().borde;
    h += "; border-collapse:collapse; margin-bottom:4pt\"><thead><tr>";
    for (const std::string& c : b.columns)
        h += "<th bgcolor=\"" + std::string(P().cabeceraTabla) + "\" style=\"color:#ffffff; font-weight:700\">"
            + escaparConSaltos(c) + "</th>";
    h += "</tr></thead>";
    bool alterna = false;
    for (const std::vector<std::string>& fila : b.rows) {
        h += "<tr>";
        // Loops over the columns, not the row, so a short row is padded with "—" and cells beyond
        // the last column are dropped.
        for (std::size_t i = 0; i < b.columns.size(); ++i) {
            const std::string celda = i < fila.size() ? oVacio(fila[i]) : "—";
            // computed holds column indices whose cells take the computed-column background.
            const bool calculada =
                std::find(b.computed.begin(), b.computed.end(), static_cast<int>(i)) != b.computed.end();
            // The tone is read from the raw cell text before escaping.
            const Tone tono = tonoDeCelda(celda);
            // The first row gets the blue tint because alterna starts false.
            const char* fondo = alterna ? P().fondo : P().filaAzul;
            if (calculada)
                fondo = P().columnaCalculada;
            std::string estilo;
            // A tone overrides both backgrounds: a computed cell whose tone is Red gets the red
            // background and bold red text.
            if (tono != Tone::Normal) {
                fondo = coloresDe(tono).fondo;
                estilo = " style=\"color:" + std::string(coloresDe(tono).texto) + "; font-weight:700\"";
            }
            h += "<td bgcolor=\"" + std::string(fondo) + "\"" + estilo + ">" + e(celda) + "</td>";
        }
        h += "</tr>";
        alterna = !alterna;
    }
    return h + "</table>";
}

// pass picks both the text and green or red; the preview shows large centred text, the export a
// small filled cell.
std::string insignia(const Block& b, bool preview)
{
    const Colores c = coloresDe(b.pass ? Tone::Green : Tone::Red);
    const std::string texto = b.pass ? b.passText : b.failText;
    if (preview)
        return "<p align=\"center\" style=\"font-size:14pt; font-weight:800; color:" + std::string(c.texto) + "\">"
            + e(texto) + "</p>";
    return "<table cellspacing=\"0\" cellpadding=\"4\" style=\"margin:4pt 0\"><tr><td bgcolor=\"" + std::string(c.fondo)
        + "\" style=\"color:" + c.texto + "; font-weight:700\">&nbsp;" + e(texto) + "&nbsp;</td></tr></table>";
}

// The link is used only when it is a web address; otherwise it is dropped and the maker shows as
// text.
std::string notaCatalogo(const Block& b)
{
    std::string fabricante = e(b.maker);
    if (esDireccionWeb(b.link))
        fabricante = "<a href=\"" + e(b.link) + "\" style=\"color:" + P().azul + "\">" + fabricante + "</a>";
    return "<p style=\"color:" + std::string(P().grisEtiqueta)
        + "\">📦 Catálogo recomendado: Consulte modelos disponibles en " + fabricante + " — " + e(b.label) + "</p>";
}

std::string linea(const Block& b)
{
    // Grey lines are italic, other coloured tones bold, and Normal uses the plain text colour.
    const bool gris = b.tone == Tone::Grey;
    std::string estilo = "color:" + std::string(b.tone == Tone::Normal ? P().texto : coloresDe(b.tone).texto);
    if (gris)
        estilo += "; font-style:italic";
    else if (b.tone != Tone::Normal)
        estilo += "; font-weight:700";
    return "<p style=\"" + estilo + "\">" + e(b.text) + "</p>";
}

std::string banda(const Block& b)
{
    return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\" style=\"margin:4pt 0\"><tr><td bgcolor=\""
        + std::string(P().cabeceraTabla) + "\"><span style=\"font-size:7.5pt; color:#cbd5e1\">" + e(b.title)
        + "</span><br><span style=\"font-size:14pt; font-weight:800; color:#ffffff\">" + e(oVacio(b.text))
        + "</span></td></tr></table>";
}

// The border takes the tone's text colour; the label and note lines are added only when non-empty.
std::string dictamen(const Block& b)
{
    const Colores c = coloresDe(b.tone);
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\" border=\"2\" style=\"border-color:"
        + std::string(c.texto) + "; border-collapse:collapse; margin:6pt 0\"><tr><td align=\"center\" bgcolor=\""
        + c.fondo + "\"><span style=\"font-size:7.5pt; font-weight:600; color:" + P().grisEtiqueta + "\">"
        + e(mayusculas(b.title)) + "</span><br><span style=\"font-family:" + MONO
        + "; font-size:16pt; font-weight:800; color:" + c.texto + "\">" + e(oVacio(b.text)) + "</span>";
    if (!b.label.empty())
        h += "<br><span style=\"font-size:10pt; font-weight:700; color:" + std::string(c.texto) + "\">" + e(b.label)
            + "</span>";
    if (!b.note.empty())
        h += "<br><span style=\"font-size:7pt; color:" + std::string(P().gris) + "\">" + e(b.note) + "</span>";
    return h + "</td></tr></table>";
}

// text, note as superscript, then after and an optional bold part: text "1.7391×QI" with note
// "0.6891" prints the exponent raised.
std::string formula(const Block& b)
{
    std::string h = "<p style=\"font-family:" + std::string(MONO) + "; color:" + P().texto + "\">" + e(b.text) + "<sup>"
        + e(b.note) + "</sup>" + e(b.after);
    if (!b.bold.empty())
        h += "<b>" + e(b.bold) + "</b>";
    return h + "</p>";
}

// Heading and H1 share one renderer; a kind not handled gives empty text.
std::string bloque(const Block& b, Target target)
{
    const bool preview = target == Target::Preview;
    switch (b.kind) {
    case Block::Kind::Heading:
    case Block::Kind::H1: return encabezado(b, preview);
    case Block::Kind::H2:
        return "<p style=\"font-size:9pt; font-weight:700; color:" + std::string(P().azul)
            + "; text-decoration:underline; margin-top:6pt\">" + e(b.title) + "</p>";
    case Block::Kind::KeyValues: return clavesValores(b.pairs);
    case Block::Kind::Tiles: return baldosas(b.tiles);
    case Block::Kind::Table: return tabla(b);
    case Block::Kind::Badge: return insignia(b, preview);
    case Block::Kind::CatalogNote: return notaCatalogo(b);
    case Block::Kind::Line: return linea(b);
    case Block::Kind::Band: return banda(b);
    case Block::Kind::Verdict: return dictamen(b);
    case Block::Kind::Formula: return formula(b);
    case Block::Kind::Spacer: return "<p>&nbsp;</p>";
    case Block::Kind::PageBreak: return "<p style=\"page-break-after:always\">&nbsp;</p>";
    }
    return "";
}

// These two kinds are the section markers counted both for hiding in htmlDocumento and for labels
// in marcasSecciones; H2 is not a marker.
bool esMarca(const Block& b)
{
    return b.kind == Block::Kind::Heading || b.kind == Block::Kind::H1;
}

// Number of code points, for cutting chip labels without splitting a letter.
std::string primeros(const std::string& s, std::size_t n)
{
    std::size_t cuenta = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes 10xxxxxx are not counted, so the cut always falls before a lead byte:
        // "Cañería" with n 3 gives "Cañ", 4 bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (cuenta == n)
                return s.substr(0, i);
            ++cuenta;
        }
    }
    return s;
}

// Runs of whitespace become one space and leading or trailing runs vanish: "  Agua\n  fría " gives
// "Agua fría".
std::string colapsado(const std::string& s)
{
    std::string out;
    bool espacio = false;
    for (char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            espacio = !out.empty();
            continue;
        }
        if (espacio)
            out += ' ';
        espacio = false;
        out += c;
    }
    return out;
}

// Builds the header, a blue rule, the project card (export only), the body, the norm line and the
// dark footer band; the preview header is smaller and shows the version.
std::string marco(const Documento& d, const std::string& cuerpo)
{
    const bool preview = d.target == Target::Preview;
    const ProjData& p = d.proyecto;
    std::string h = "<html><head><meta charset=\"utf-8\"><title>" + e(d.tituloVentana) + "</title></head>";
    h += "<body style=\"font-family:" + std::string(FUENTE) + "; font-size:7.5pt; color:" + P().texto + "\">";

    // Header band.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><tr>";
    h += "<td width=\"" + std::string(preview ? "40" : "52") + "\" valign=\"middle\"><img src=\"" + IMG_LOGO
        + "\" height=\"" + (preview ? "36" : "48") + "\"></td>";
    h += "<td valign=\"middle\"><span style=\"font-size:15pt; font-weight:800; color:" + std::string(P().navy)
        + "\">CAUDALIX</span>&nbsp;&nbsp;<span style=\"color:" + P().gris + "\">Calculadora Hidráulica RIDAA"
        + (preview ? " v" + e(d.producto.version) : std::string()) + "</span><br><span style=\"color:" + P().gris
        + "\">Diseño, Ingeniería y Coordinación · " + e(d.producto.contactoEmail) + "</span></td>";
    // The issuer's logo column appears only when a logo is stored; its source is IMG_LOGO_EMISOR,
    // not the data address.
    if (!d.emisor.logo.empty())
        h += "<td width=\"60\" valign=\"middle\" align=\"right\"><img src=\"" + std::string(IMG_LOGO_EMISOR)
            + "\" height=\"40\"></td>";
    h += "<td align=\"right\" valign=\"middle\"><span style=\"font-size:10pt; font-weight:800; color:"
        + std::string(P().navy) + "\">MEMORIA DE CÁLCULO — " + e(mayusculas(d.titulo)) + "</span><br>";
    if (preview) {
        // An em-dash project name reads "Proyecto" and an em-dash location is left out of the
        // line.
        const std::string proy = p.proy == "—" ? "Proyecto" : p.proy;
        std::string linea = proy;
        if (p.ubi != "—")
            linea += " · " + p.ubi;
        linea += " · " + p.fecha;
        h += "<span style=\"color:" + std::string(P().grisEtiqueta) + "\">" + e(linea)
            + "</span><br><span style=\"color:" + P().gris + "\">Proyectista: " + e(p.ing) + " · N°: " + e(p.num)
            + "</span>";
    } else {
        h += "<span style=\"color:" + std::string(P().grisEtiqueta) + "\">Fecha: " + e(p.fecha) + " | N° " + e(p.num)
            + " | " + e(p.etapa) + "</span>";
    }
    h += "</td></tr></table>";
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td bgcolor=\"" + std::string(P().azul)
        + "\" style=\"font-size:2pt\">&nbsp;</td></tr></table>";

    if (!preview) {
        auto celda = [](const char* etiqueta, const std::string& valor) {
            return "<td width=\"12%\" bgcolor=\"" + std::string(P().filaAlterna) + "\" style=\"font-weight:700; color:"
                + P().grisEtiqueta + "\">" + etiqueta + "</td><td width=\"38%\">" + valor + "</td>";
        };
        h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" style=\"border-color:"
            + std::string(P().borde) + "; border-collapse:collapse; margin-top:6pt; margin-bottom:6pt\">";
        h += "<tr>" + celda("Proyecto", e(p.proy)) + celda("Proyectista", e(p.ing)) + "</tr>";
        // The norm list is a constant and is inserted without escaping.
        h += "<tr>" + celda("Ubicación", e(p.ubi)) + celda("Normativa", NORMATIVA_PROYECTO) + "</tr></table>";
    }

    h += cuerpo;

    // Footer: the norms applied, then the dark band with the issuer's credit.
    if (preview) {
        h += "<p style=\"font-size:6.5pt; color:" + std::string(P().gris)
            + "; margin-top:10pt\">Normativa: " + NORMATIVA + "</p>";
    } else {
        h += "<p style=\"font-size:6.5pt; color:" + std::string(P().gris)
            + "; margin-top:10pt\">Normativa aplicada: " + NORMATIVA
            + " | QMP: 1.7391×QI<sup>0.6891</sup> (NCh 2485) | Pérdidas: Hazen-Williams (Leq=Lreal×1.5) · "
              "Darcy-Weisbach + accesorios K | UEH: NCh 3241 Tabla 1</p>";
    }
    // Empty for a neutral issuer, which leaves the credit out.
    const std::string credito = cxEmisorTxt(d.emisor);
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\"><tr><td bgcolor=\"" + std::string(P().navy)
        + "\" style=\"color:#e2e8f0\">";
    if (!preview)
        h += "<b style=\"color:#ffffff\">CAUDALIX</b> · Diseño, Ingeniería y Coordinación&nbsp;&nbsp;";
    // In export the credit shares the cell with "Generado con…", so a separator follows; in
    // preview that text goes to the right cell.
    if (!credito.empty())
        h += "<b style=\"color:#ffffff\">" + e(credito) + "</b>" + (preview ? "" : " · ");
    if (!preview)
        h += "Generado con Calculadora Caudalix";
    h += "</td><td bgcolor=\"" + std::string(P().navy) + "\" align=\"right\" style=\"color:#e2e8f0\">";
    if (preview) {
        h += "Generado con Calculadora Caudalix";
    } else {
        h += "<a href=\"mailto:" + e(d.producto.contactoEmail) + "\" style=\"color:#bfdbfe\">✉ "
            + e(d.producto.contactoEmail) + "</a>";
        // The messaging link is added only when it is a web address.
        if (esDireccionWeb(d.producto.mensajeria))
            h += "&nbsp;&nbsp;<a href=\"" + e(d.producto.mensajeria) + "\" style=\"color:#bbf7d0\">💬 Mensaje</a>";
    }
    h += "</td></tr></table></body></html>";
    return h;
}

}  // namespace

// Upper-cases ASCII and the two-byte UTF-8 letters led by 0xC3; other bytes are kept as they are.
std::string mayusculas(const std::string& s)
{
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // Latin-1 letters U+00E0–U+00FE (except ÷) sit 0x20 above their capitals.
            const unsigned char n = static_cast<unsigned char>(out[i + 1]);
            // Example: ñ is C3 B1 and becomes C3 91, Ñ; B7 is ÷ and stays.
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7)
                out[i + 1] = static_cast<char>(n - 0x20);
            // Skips the second byte so it is not examined again.
            ++i;
        }
    }
    return out;
}

// Blocks only, without marco's frame, in the caller's palette.
std::string htmlBloques(const std::vector<Block>& blocks, Target target, const Paleta& paleta)
{
    ConPaleta con(paleta);
    std::string h;
    for (const Block& b : blocks)
        h += bloque(b, target);
    return h;
}

std::vector<std::string> marcasSecciones(const Documento& d)
{
    std::vector<std::string> out;
    for (const Section& s : d.secciones)
        for (const Block& b : s.blocks)
            if (esMarca(b)) {
                // Whitespace is collapsed and the label cut to 52 code points; an empty title
                // becomes "Sección N", where N is the marker's 1-based position.
                std::string t = primeros(colapsado(b.title), 52);
                out.push_back(t.empty() ? "Sección " + std::to_string(out.size() + 1) : t);
            }
    return out;
}

std::string htmlDocumento(const Documento& d, const OpcionesHtml& opciones)
{
    // Exported and preview documents always use the paper palette.
    ConPaleta con(PALETA_PAPEL);
    const bool completo = d.clave == CLAVE_TODO;
    std::string cuerpo;
    std::size_t marca = 0;
    bool oculto = false;
    for (const Section& s : d.secciones) {
        bool escrito = false;
        for (const Block& b : s.blocks) {
            // Each marker starts a new hidden state that lasts until the next marker, even across
            // sections. Blocks before the first marker are always shown.
            if (esMarca(b))
                oculto = opciones.ocultas.contains(marca++);
            if (oculto)
                continue;
            cuerpo += bloque(b, d.target);
            escrito = true;
        }
        // Page breaks go only into the complete document, and only after a section that wrote
        // something, so hidden sections add no blank pages.
        if (completo && s.pageBreakAfter && escrito)
            cuerpo += "<p style=\"page-break-after:always; font-size:1pt\">&nbsp;</p>";
    }
    return marco(d, cuerpo);
}

}  // namespace cx::report
