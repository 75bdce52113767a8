/*
 * Builds worksheet markup as an HTML table that Excel and LibreOffice Calc open as a spreadsheet.
 * Each x… function returns one styled cell or a whole row: `base` composes each style from the XS
 * colours and fonts, td repeats the fill, colour and bold as plain attributes and tags, and fila
 * joins cells into a row and stamps column widths. Text passes through xE, which re-encodes UTF-8,
 * escapes HTML's special characters and replaces or drops symbols. Shown values pass through xFmt
 * and xNum to get two decimals and a decimal comma, and tdValor attaches a point-decimal value to
 * plain numbers. documento wraps the header and rows into the final page.
 */
#include "xls_markup.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace cx::xls {

namespace {

// Decodes one UTF-8 sequence at `i`; a malformed byte reads as itself (Latin-1) and moves one.
char32_t siguiente(std::string_view s, std::size_t& i)
{
    // The lead byte chooses the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4. A
    // continuation byte or any other lead gives 0. The caller must ensure i < s.size().
    const auto b = static_cast<unsigned char>(s[i]);
    int largo = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // An unknown lead, or a sequence cut off by the end, comes back as the byte's own value, so a
    // lone 0xE9 reads as é.
    if (largo == 0 || i + static_cast<std::size_t>(largo) > s.size()) {
        ++i;
        return b;
    }
    char32_t c = largo == 1 ? b : largo == 2 ? (b & 0x1F) : largo == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < largo; ++k) {
        const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (n & 0x3F);
    }
    i += static_cast<std::size_t>(largo);
    return c;
}

// Encodes one code point back to UTF-8 according to its size. A malformed byte that siguiente
// returned as 0x80–0xFF comes back as two bytes.
void anexar(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool pictograma(char32_t c)
{
    return (c >= 0x1F300 && c <= 0x1FFFF) || (c >= 0x2600 && c <= 0x26FF) || (c >= 0x2700 && c <= 0x27BF) || c == 0xFE0F
        || c == 0xFE0E || c == 0x200D;  // the emoji's selectors and joiner go with it
}

// Only ASCII whitespace counts; no locale is consulted.
bool espacio(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns the text between the first and the last non-space character; a text of spaces gives "".
std::string recortar(std::string s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && espacio(s[a]))
        ++a;
    while (b > a && espacio(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

// The number that opens a shown value: optional minus, digits, optional point and digits, not
// glued to more figures by a separator ("05-12-2026", "1_1", "1/2" are no numbers).
std::optional<double> numeroInicial(std::string_view t)
{
    // Leading spaces are skipped, and `ini` starts after them so strtod sees only the number.
    std::size_t i = 0;
    while (i < t.size() && espacio(t[i]))
        ++i;
    const std::size_t ini = i;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t cifras = i;
    while (i < t.size() && digito(t[i]))
        ++i;
    if (i == cifras)
        return std::nullopt;
    if (i + 1 < t.size() && t[i] == '.' && digito(t[i + 1])) {
        ++i;
        while (i < t.size() && digito(t[i]))
            ++i;
    }
    // A separator followed by a digit means the figure continues as a date, code or fraction.
    // "05-12-2026" stops at '-' with '1' next and gives no number, and so does "12,5".
    if (i + 1 < t.size()) {
        const char sep = t[i];
        if ((sep == '-' || sep == '/' || sep == '_' || sep == ':' || sep == '.' || sep == ',') && digito(t[i + 1]))
            return std::nullopt;
    }
    // A trailing '_' also rejects the number. A unit after a space or glued letters keeps it:
    // "12.5 m" gives 12.5 and "3kPa" gives 3.
    if (i < t.size() && (digito(t[i]) || t[i] == '_'))
        return std::nullopt;
    // strtod reads exactly the span already checked: sign, digits and point.
    return std::strtod(std::string(t.substr(ini, i - ini)).c_str(), nullptr);
}

// A plain integer or decimal, with comma or point ("137,81", "-3", "12.5").
bool numeroLlano(std::string_view t)
{
    // The whole text must be the number. "137,81" and "-3" pass; "12," (no decimals), "1.2.3" and
    // "12 m" fail.
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t ini = i;
    while (i < t.size() && digito(t[i]))
        ++i;
    if (i == ini)
        return false;
    if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
        const std::size_t dec = ++i;
        while (i < t.size() && digito(t[i]))
            ++i;
        if (i == dec)
            return false;
    }
    return i == t.size();
}

// A cell's final text: a plain number as is, every other text cleaned.
std::string celdaFinal(std::string_view t)
{
    // Texts that are not a plain number pass through xE.
    return numeroLlano(t) ? std::string(t) : xE(t);
}

// Every cell style starts from this. %g writes the size without trailing zeros: 9.5 gives "9.5"
// and 11 gives "11".
std::string base(const char* fondo, const char* color, double puntos = 9.5)
{
    char pt[16];
    std::snprintf(pt, sizeof pt, "%g", puntos);
    return std::string("border:1px solid ") + XS.brd + ";padding:4px 8px;vertical-align:middle;white-space:nowrap;"
        + "background:" + fondo + ";color:" + color + ";font-size:" + pt + "pt;";
}

// Even rows take row1 and odd rows row2, which bands the table.
const char* alterno(int fila)
{
    return fila % 2 == 0 ? XS.row1 : XS.row2;
}

const char* alinear(Alineacion a)
{
    return a == Alineacion::Centro ? "center" : a == Alineacion::Derecha ? "right" : "left";
}

// The colour a style declares for `propiedad` ("background", "color"), empty when none.
std::string colorDe(const std::string& estilo, const std::string& propiedad)
{
    // Takes the seven characters after the colon, meant to be '#' and six digits:
    // "background:#1a2b3c;" gives "#1a2b3c". A colour written with a space after the colon is not
    // found.
    for (std::size_t p = estilo.find(propiedad + ":#"); p != std::string::npos;
         p = estilo.find(propiedad + ":#", p + 1)) {
        // "color:" must not be the tail of "background-color:" or "border-…-color:".
        if (p > 0 && estilo[p - 1] != ';')
            continue;
        return estilo.substr(p + propiedad.size() + 1, 7);
    }
    return {};
}

// A cell. The style carries the look for Excel; the same fill, text colour and weight are also
// written as plain attributes and tags, which LibreOffice Calc reads where it ignores the style.
std::string td(const std::string& estilo, const std::string& contenido, int columnas = 1, const std::string& valor = {})
{
    std::string s = "<td";
    if (columnas > 1)
        s += " colspan=\"" + std::to_string(columnas) + "\"";
    // `valor` is the point-decimal number from tdValor. It is written as x:num for Excel and as
    // sdval with an sdnum format of 0.00 for Calc, and the style gets mso-number-format:Fixed.
    if (!valor.empty())
        s += " x:num=\"" + valor + "\" sdval=\"" + valor + "\" sdnum=\"1033;0;0.00\"";
    if (const std::string fondo = colorDe(estilo, "background"); !fondo.empty())
        s += " bgcolor=\"" + fondo + "\"";
    s += " style=\"" + estilo + (valor.empty() ? "" : "mso-number-format:Fixed;") + "\">";
    // An empty cell gets neither bold nor font tags.
    if (contenido.empty())
        return s + "</td>";
    // Bold is detected by the literal "font-weight:bold" in the style, and the font tag wraps the
    // bold tag.
    std::string texto = estilo.find("font-weight:bold") != std::string::npos ? "<b>" + contenido + "</b>" : contenido;
    if (const std::string color = colorDe(estilo, "color"); !color.empty())
        texto = "<font color=\"" + color + "\">" + texto + "</font>";
    return s + texto + "</td>";
}

// A value cell: a plain number also carries its value for the spreadsheet programs (the text
// keeps the decimal comma of Chile; the value is read whatever the reader's locale), so the figures
// can be summed and charted; any other text stays text.
std::string tdValor(const std::string& estilo, const std::string& contenido, int columnas = 1)
{
    if (!numeroLlano(contenido))
        return td(estilo, contenido, columnas);
    // Only the value swaps the comma for a point: "137,81" shows as written and carries 137.81.
    std::string v = contenido;
    for (char& c : v)
        if (c == ',')
            c = '.';
    return td(estilo, contenido, columnas, v);
}

std::string mono()
{
    return std::string("font-family:") + XS.fuenteNum + ";";
}

// Pads a row with empty cells from column `desde` up to `n`. relleno(2, 5) gives three cells; n ≤
// desde gives none.
std::string relleno(int desde, int n)
{
    std::string s;
    for (int i = desde; i < n; ++i)
        s += td(base(XS.row1, XS.kvValFg), "");
    return s;
}

}  // namespace

std::string xE(std::string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        // Decoding through siguiente turns malformed bytes into their Latin-1 characters, which
        // are re-encoded below.
        const char32_t c = siguiente(texto, i);
        // Check marks and crosses become "OK" and "NO", the degree sign "deg" and the middle dot
        // "-". HTML's four special characters are escaped here, so callers pass raw text.
        switch (c) {
        case U'✓':
        case U'✅': out += "OK"; continue;
        case U'✗':
        case U'❌': out += "NO"; continue;
        case U'°': out += "deg"; continue;
        case U'·': out += "-"; continue;
        case U'&': out += "&amp;"; continue;
        case U'<': out += "&lt;"; continue;
        case U'>': out += "&gt;"; continue;
        case U'"': out += "&quot;"; continue;
        default: break;
        }
        // Pictographs and control characters are dropped, except tab, line feed, vertical tab,
        // form feed and carriage return (0x09–0x0D).
        if (pictograma(c) || c < 0x09 || (c > 0x0D && c < 0x20))
            continue;
        anexar(out, c);
    }
    // Trimming after the conversion means a text that was only an emoji and spaces comes out
    // empty.
    return recortar(std::move(out));
}

std::string xNum(double v)
{
    // Infinity and NaN show as a dash.
    if (!std::isfinite(v))
        return "—";
    char buf[64];
    // Two decimals, then the point becomes a comma: 3.14159 gives "3,14", and -0.004 gives
    // "-0.00", which is written as "0.00".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    if (s == "-0.00")
        s = "0.00";
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

std::string xFmt(std::string_view valor)
{
    // An empty value or a dash gives the dash.
    const std::string t = recortar(std::string(valor));
    if (t.empty() || t == "—")
        return "—";
    // A value that opens with a number is rewritten with two decimals and anything after the
    // number is dropped: "12.5 m" gives "12,50". Comma decimals such as "137,81" are rejected by
    // numeroInicial and go through xE unchanged.
    if (const auto n = numeroInicial(t))
        return xNum(*n);
    return xE(t);
}

std::string xH(std::string_view titulo, int anchoPx)
{
    std::string estilo = base(XS.hdr2Bg, XS.hdr2Fg, 9) + "font-weight:bold;text-align:center;";
    // A positive width adds a CSS width in pixels; fila still adds its own width attribute.
    if (anchoPx > 0)
        estilo += "width:" + std::to_string(anchoPx) + "px;";
    return td(estilo, xE(titulo));
}

std::string xTx(std::string_view texto, int fila, Alineacion a)
{
    return td(base(alterno(fila), XS.kvValFg) + "text-align:" + alinear(a) + ";", xE(texto));
}

// The numeric overload formats through xNum, so its cell also carries a value.
std::string xTx(double numero, int fila, Alineacion a)
{
    return tdValor(base(alterno(fila), XS.kvValFg) + "text-align:" + alinear(a) + ";", xNum(numero));
}

std::string xNm(std::string_view valor, int fila)
{
    // A right-aligned monospace figure: "12.5 m" shows as 12,50 and carries the value 12.50.
    return tdValor(base(alterno(fila), XS.kvValFg) + mono() + "text-align:right;", celdaFinal(xFmt(valor)));
}

std::string xNm(double valor, int fila)
{
    return tdValor(base(alterno(fila), XS.kvValFg) + mono() + "text-align:right;", xNum(valor));
}

std::string xCl(std::string_view valor)
{
    return tdValor(base(XS.calcBg, XS.calcFg) + mono() + "font-weight:bold;text-align:right;", celdaFinal(xFmt(valor)));
}

std::string xOK(std::string_view valor)
{
    // The OK and error cells differ only in their colours; both reformat the value like xNm.
    return tdValor(base(XS.okBg, XS.okFg) + "font-weight:bold;text-align:center;", celdaFinal(xFmt(valor)));
}

std::string xER(std::string_view valor)
{
    return tdValor(base(XS.errBg, XS.errFg) + "font-weight:bold;text-align:center;", celdaFinal(xFmt(valor)));
}

std::string xST(std::string_view estado)
{
    // Searches the cleaned text, so after xE a check mark counts as "OK" and a cross as "NO".
    const std::string t = xE(estado);
    auto tiene = [&](const char* p) { return t.find(p) != std::string::npos; };
    // A failing word wins: "NO Cumple" is a failure even though it holds "Cumple".
    if (tiene("NO") || tiene("Falta") || tiene("ERR") || tiene("Insuf"))
        return td(base(XS.errBg, XS.errFg) + "font-weight:bold;text-align:center;", t);
    if (tiene("OK") || tiene("Cumple"))
        return td(base(XS.okBg, XS.okFg) + "font-weight:bold;text-align:center;", t);
    // Text with neither kind of word gets grey, centred text on the first row colour.
    return td(base(XS.row1, XS.gris) + "text-align:center;", t);
}

std::string xLb(std::string_view etiqueta)
{
    return td(base(XS.kvLblBg, XS.kvLblFg) + "font-weight:bold;", xE(etiqueta));
}

std::string xVl(std::string_view valor)
{
    return tdValor(base(XS.kvValBg, XS.kvValFg), celdaFinal(xFmt(valor)));
}

std::string xVlT(std::string_view texto)
{
    // The text is shown as written and never reformatted as a number; an empty result shows a
    // dash.
    const std::string t = xE(texto);
    return td(base(XS.kvValBg, XS.kvValFg), t.empty() ? "—" : t);
}

std::string xVacio(int fila)
{
    return td(base(alterno(fila), XS.kvValFg), "");
}

std::string xBanda(
    std::string_view texto, int columnas, const char* fondo, const char* color, bool negrita, double puntos)
{
    // One cell across `columnas` columns; bold only when asked for.
    return td(base(fondo, color, puntos) + (negrita ? "font-weight:bold;" : ""), xE(texto), columnas);
}

std::string fila(const std::vector<std::string>& celdas)
{
    std::string celdasFila;
    for (const std::string& c : celdas)
        celdasFila += c;
    // Every cell of one column carries its width (the labels' column wider than the figures'), so
    // a reader that sizes columns from the cells lays every row out alike.
    std::string s = "<tr>";
    std::size_t desde = 0;
    bool primera = true;
    // A width goes right after each "<td": 240 for the first cell and 110 for the rest. This
    // relies on td always following "<td" with a space and attributes.
    for (std::size_t p = celdasFila.find("<td "); p != std::string::npos; p = celdasFila.find("<td ", p + 1)) {
        const std::size_t cierre = celdasFila.find('>', p);
        // find returns npos when no colspan follows, and npos is never below `cierre`. A colspan
        // belonging to a later cell lies beyond `cierre`, so only the cell's own attributes count.
        const bool extendida = celdasFila.find("colspan", p) < cierre;
        // Copies everything up to and including "<td", so the result reads `<td width="240"
        // style=...`.
        s += celdasFila.substr(desde, p + 3 - desde);
        if (!extendida)
            s += primera ? " width=\"240\"" : " width=\"110\"";
        desde = p + 3;
        primera = false;
    }
    return s + celdasFila.substr(desde) + "</tr>\n";
}

std::string xSec(std::string_view titulo, int n)
{
    // One cell spanning n columns. Its colspan keeps fila from adding a width, unless n is 1.
    return fila({td(base(XS.secBg, XS.secFg, 11) + "font-weight:bold;border-left:4px solid " + XS.cian
            + ";border-bottom:2px solid " + XS.cian + ";",
        xE(titulo), n)});
}

std::string xSubSec(std::string_view titulo, int n)
{
    return fila(
        {td(base(XS.subBg, XS.subFg, 10) + "font-weight:bold;border-left:3px solid " + XS.azul + ";", xE(titulo), n)});
}

std::string xSp(int n)
{
    // Built without fila, so the spacer row carries no widths.
    return "<tr style=\"height:6px\">" + td("height:6px;background:#ffffff;", "", n) + "</tr>\n";
}

std::string xKV(std::string_view etiqueta, std::string_view valor, int n)
{
    // Label in column 1, value in column 2, then empty cells up to column n.
    return fila({xLb(etiqueta), xVl(valor), relleno(2, n)});
}

std::string xKVt(std::string_view etiqueta, std::string_view texto, int n)
{
    return fila({xLb(etiqueta), xVlT(texto), relleno(2, n)});
}

namespace {

std::string totalCon(std::string_view etiqueta, std::string_view valor, const char* fondo, const char* color, int n)
{
    // The label spans all columns but the last, with at least one: n = 6 gives a label of 5
    // columns and one value cell, while n ≤ 1 makes a two-cell row.
    const std::string etiquetaCelda =
        td(base(XS.totBg, XS.totFg) + "font-weight:bold;text-align:right;", xE(etiqueta), n > 1 ? n - 1 : 1);
    const std::string valorCelda =
        tdValor(base(fondo, color, 11) + mono() + "font-weight:bold;text-align:right;border:2px solid " + XS.azul + ";",
            celdaFinal(xFmt(valor)));
    return fila({etiquetaCelda, valorCelda});
}

}  // namespace

std::string xTot(std::string_view etiqueta, std::string_view valor, int n)
{
    return totalCon(etiqueta, valor, XS.totValBg, XS.totValFg, n);
}

std::string xRes(std::string_view etiqueta, std::string_view valor, Veredicto v, int n)
{
    // Any verdict other than Cumple or NoCumple takes the same colours as xTot.
    if (v == Veredicto::Cumple)
        return totalCon(etiqueta, valor, XS.okBg, XS.okFg, n);
    if (v == Veredicto::NoCumple)
        return totalCon(etiqueta, valor, XS.errBg, XS.errFg, n);
    return totalCon(etiqueta, valor, XS.totValBg, XS.totValFg, n);
}

std::string xNota(std::string_view texto, int n)
{
    return fila({td(base(XS.row1, XS.gris) + "font-style:italic;", xE(texto), n)});
}

std::string xHeader(const Encabezado& e)
{
    // With no issuer the title stands alone.
    const std::string titulo = e.emisor.empty() ? e.titulo : e.emisor + "   —   " + e.titulo;
    std::string h = "<table style=\"border-collapse:collapse\">\n";
    // The header is a table of its own, 20 columns wide, placed before the body table by
    // documento.
    h += fila({td(std::string("background:") + XS.hdrBg + ";color:#ffffff;font-weight:bold;font-size:17pt;"
            + "letter-spacing:1px;padding:8px 8px;border-bottom:3px solid " + XS.cian + ";",
        xE(titulo), 20)});
    h += fila({td(std::string("background:") + XS.hdr2Bg + ";color:" + XS.celeste + ";font-size:8.5pt;padding:4px 8px;",
        xE("Diseno, Ingenieria y Coordinacion | Normativa: DS 50 MINVU (RIDAA) - NCh 2794 - NCh 3241 - NCh 1360 - "
           "NCh 935 - NFPA 13 - NCh 2485"),
        20)});
    h += "<tr style=\"height:4px\">" + td(std::string("height:4px;background:") + XS.celeste + ";", "", 20) + "</tr>\n";
    h += "<tr style=\"height:5px\">" + td("height:5px;background:#ffffff;", "", 20) + "</tr>\n";
    // Each pair row splits the 20 columns as 4 + 8 + 3 + 5. Values go through xE and show a dash
    // when empty; labels are fixed texts written as they are.
    auto par = [](const char* l1, const std::string& v1, const char* l2, const std::string& v2) {
        const std::string lbl = base(XS.kvLblBg, XS.kvLblFg) + "font-weight:bold;";
        const std::string val = base(XS.kvValBg, XS.kvValFg);
        auto texto = [](const std::string& v) {
            const std::string t = xE(v);
            return t.empty() ? std::string("—") : t;
        };
        return fila({td(lbl, l1, 4), td(val, texto(v1), 8), td(lbl, l2, 3), td(val, texto(v2), 5)});
    };
    h += par("Proyecto", e.proyecto, "Proyectista", e.proyectista);
    h += par("Ubicacion", e.ubicacion, "Fecha", e.fecha);
    h += par("N Proyecto", e.numero, "Etapa", e.etapa);
    h += "<tr style=\"height:8px\">" + td("height:8px;background:#ffffff;", "", 20) + "</tr>\n";
    return h + "</table>\n";
}

std::string xFooter(const Pie& p)
{
    // The issuer's parts that are filled in, so the neutral identity leaves no empty " |  | ".
    std::string linea;
    for (const std::string& parte : {p.emisor, p.profesional, p.email, p.telefono})
        if (!parte.empty())
            linea += parte + " | ";
    // The version and the standards always close the line, even when every issuer part is empty.
    linea += "Caudalix v" + p.version
        + " | Normativa: DS 50 MINVU (RIDAA) - NCh 2794 - NCh 3241 - NCh 1360 - DS 236 MINSAL - NCh 935 - NFPA 13 - "
          "NCh 2485";
    // Both footer rows span 26 columns; their colspan keeps fila from adding widths.
    std::string f = fila({td(std::string("background:") + XS.hdrBg + ";color:" + XS.cian
            + ";font-size:9pt;padding:4px 8px;border-top:3px solid " + XS.celeste + ";",
        xE(linea), 26)});
    f += fila({td(std::string("background:") + XS.subBg + ";color:" + XS.subFg + ";font-size:8.5pt;padding:4px 8px;",
        xE(p.contacto), 26)});
    return f;
}

std::string documento(std::string_view titulo, const std::string& encabezado, const std::string& filas)
{
    // The title is escaped once and used both as the worksheet name and as the page title.
    const std::string hoja = xE(titulo);
    std::string d = "\xEF\xBB\xBF";
    d += "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n"
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<meta charset=\"UTF-8\">\n"
         "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet><x:Name>";
    d += hoja;
    d += "</x:Name><x:WorksheetOptions><x:DisplayGridlines/></x:WorksheetOptions></x:ExcelWorksheet>"
         "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]-->\n<title>";
    d += hoja;
    d += "</title>\n<style>body{font-family:";
    d += XS.fuente;
    d += ";font-size:10pt}table{border-collapse:collapse}</style>\n</head>\n<body>\n";
    // The header's table comes first, then one table holds all the rows.
    d += encabezado;
    d += "<table style=\"border-collapse:collapse\">\n";
    d += filas;
    d += "</table>\n</body>\n</html>\n";
    return d;
}

std::string nombreArchivo(std::string_view clave, std::string_view proyecto)
{
    std::string n = "Caudalix_" + std::string(clave) + "_";
    // One "_" per character, not per byte, so "Ñuñoa" gives "_u_oa".
    std::size_t i = 0;
    while (i < proyecto.size()) {
        const char32_t c = siguiente(proyecto, i);
        // Letters, digits, '_' and '-' are kept and everything else becomes '_': project "Casa 2"
        // gives "…_Casa_2.xls".
        const bool ascii =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        n += ascii ? static_cast<char>(c) : '_';
    }
    return n + ".xls";
}

}  // namespace cx::xls
