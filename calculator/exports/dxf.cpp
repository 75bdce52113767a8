/*
 * Turns SVG drawing markup into DXF text. svgToDxf parses the markup and reads the view box for
 * the page size. Conversor then walks every element, flips each y against the view box height and
 * appends one entity per supported element to its `entidades` string. The entity writers emit
 * group-code and value line pairs through `par`, formatting coordinates with decimales2 and texts
 * with windows1252. Only after the walk does svgToDxf write the fixed header section, then a layer
 * table built from CAPAS, then the collected entities and the closing markers.
 */
#include "dxf.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "xml_reader.h"

namespace cx::dxf {

namespace {

// Strips whitespace from both ends without copying. The result views the caller's text, so it must
// not outlive it. The unsigned char cast keeps bytes above 127 valid input for isspace.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Lower-cases byte by byte through tolower. Keywords, colour names and style property names are
// compared through this, so " Red " and "red" match once trimmed.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A number as drawings write them: an optional minus, digits, an optional decimal part; no
// exponent. Advances `i` past it; nullopt when no number starts there.
std::optional<double> leerNumero(std::string_view s, std::size_t& i)
{
    // `i` stays untouched until a whole number is read, so on failure the caller decides how to
    // step past the character.
    std::size_t j = i;
    if (j < s.size() && s[j] == '-')
        ++j;
    // Marks where the digits must begin, after any minus, so a lone "-" or "-." yields no number.
    const std::size_t digitos = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        ++j;
    // A point joins the number only when a digit follows it: "12." reads as 12 and leaves the
    // point unread.
    if (j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
    }
    if (j == digitos)
        return std::nullopt;
    double v = 0;
    // from_chars parses exactly the span already scanned and ignores the locale. A value out of
    // double's range comes back as an error and gives nullopt.
    const auto [fin, ec] = std::from_chars(s.data() + i, s.data() + j, v);
    if (ec != std::errc() || fin != s.data() + j)
        return std::nullopt;
    i = j;
    return v;
}

// Every number of a list ("10,20 30 40"), in order.
std::vector<double> numeros(std::string_view s)
{
    std::vector<double> out;
    std::size_t i = 0;
    // Any character that starts no number (comma, space, letter) is skipped one at a time, so any
    // separator works. A minus glued to a number starts the next one: "10-20" gives 10 and -20.
    while (i < s.size()) {
        if (auto v = leerNumero(s, i))
            out.push_back(*v);
        else
            ++i;
    }
    return out;
}

// A numeric attribute: its leading number ("12px" is 12); missing or not a number, 0.
double atributoNumero(const xml::Node& n, std::string_view nombre)
{
    const std::string* v = n.attribute(nombre);
    if (!v)
        return 0;
    // Trimming first lets " 12" read as 12, where a leading space would otherwise give 0.
    const std::string_view t = trim(*v);
    std::size_t i = 0;
    return leerNumero(t, i).value_or(0);
}

// A presentation property: the attribute, failing that the inline style.
std::string propiedad(const xml::Node& n, std::string_view nombre)
{
    // An attribute wins even when it is empty. Only its absence falls back to the inline style.
    if (const std::string* v = n.attribute(nombre))
        return std::string(trim(*v));
    if (const std::string* style = n.attribute("style"))
        return extractStyle(*style, nombre);
    return {};
}

double propiedadNumero(const xml::Node& n, std::string_view nombre, double porOmision)
{
    // A property with no leading number ("thick", empty or absent) gives the default; "3px" gives
    // 3.
    const std::string v = propiedad(n, nombre);
    std::size_t i = 0;
    const auto num = leerNumero(v, i);
    return num ? *num : porOmision;
}

int colorDe(const xml::Node& n)
{
    // The fill is used only when the stroke is literally "none". An absent stroke reads as empty,
    // which svgColorToACI turns into 7 without looking at the fill.
    const std::string stroke = propiedad(n, "stroke");
    return svgColorToACI(lower(stroke) == "none" ? propiedad(n, "fill") : stroke);
}

// The element's name without a namespace prefix.
std::string_view local(const std::string& nombre)
{
    // rfind takes the last colon, so "svg:line" gives "line". The view points into `nombre`, which
    // must outlive it.
    const std::size_t colon = nombre.rfind(':');
    return colon == std::string::npos ? std::string_view(nombre) : std::string_view(nombre).substr(colon + 1);
}

// Every DXF group is two lines, the code and then its value. All writers append through this
// helper, so the pairing stays in step.
void par(std::string& out, int codigo, std::string_view valor)
{
    out += std::to_string(codigo);
    out += '\n';
    out += valor;
    out += '\n';
}

// The 800 × 400 defaults stand when the drawing declares no usable view box. `declarada` tells
// areaViewBox whether the size came from the drawing.
struct ViewBox {
    double ancho = 800;
    double alto = 400;
    bool declarada = false;
};

ViewBox leerViewBox(const xml::Node& svg)
{
    ViewBox vb;
    if (const std::string* v = svg.attribute("viewBox")) {
        const std::vector<double> n = numeros(*v);
        // Only the third and fourth numbers, width and height, are kept; the origin is dropped.
        // Fewer than four numbers leave the defaults.
        if (n.size() >= 4) {
            vb.ancho = n[2];
            vb.alto = n[3];
            vb.declarada = true;
        }
    }
    return vb;
}

// Holds the height used to flip y and collects the entities in document order in `entidades`.
// svgToDxf reads that string once the walk is done.
class Conversor {
public:
    explicit Conversor(double alto) : m_alto(alto) {}
    std::string entidades;

    void recorrer(const xml::Node& n)
    {
        // Nodes without a name are skipped together with anything below them. Text is read from
        // each text element through textContent instead.
        if (n.name.empty())
            return;
        // Each element is written before its children, so group or root elements that match no
        // kind still let their children through.
        elemento(n);
        for (const xml::Node& hijo : n.children)
            recorrer(hijo);
    }

private:
    double m_alto;

    // Flips the vertical axis. With a view box height of 400, the drawing point (10, 30) becomes
    // (10, 370).
    Punto p(double x, double y) const { return {x, m_alto - y}; }

    void elemento(const xml::Node& n)
    {
        const std::string_view tipo = local(n.name);
        const auto num = [&](std::string_view a) { return atributoNumero(n, a); };
        if (tipo == "line") {
            dxfLine(entidades, "TUBERIA", colorDe(n), p(num("x1"), num("y1")), p(num("x2"), num("y2")));
        } else if (tipo == "rect") {
            // A rectangle becomes a closed four-corner polyline. A stroke width above 2 sends it
            // to CONTORNO; otherwise, including the default of 1 when unset, it goes to RELLENO.
            const double x = num("x"), y = num("y"), w = num("width"), h = num("height");
            const bool contorno = propiedadNumero(n, "stroke-width", 1) > 2;
            dxfLwPolyline(entidades, contorno ? "CONTORNO" : "RELLENO", colorDe(n),
                {p(x, y), p(x + w, y), p(x + w, y + h), p(x, y + h)}, true);
        } else if (tipo == "circle") {
            dxfCircle(entidades, "EQUIPO", colorDe(n), p(num("cx"), num("cy")), num("r"));
        } else if (tipo == "ellipse") {
            // An ellipse is written as a circle of radius rx; ry is not read.
            dxfCircle(entidades, "EQUIPO", colorDe(n), p(num("cx"), num("cy")), num("rx"));
        } else if (tipo == "polyline" || tipo == "polygon") {
            const std::string* pts = n.attribute("points");
            // Coordinates are taken in pairs, so an odd trailing number is ignored, and fewer than
            // two points draw nothing. A polygon's polyline is closed and a polyline's is left
            // open.
            const std::vector<double> v = pts ? numeros(*pts) : std::vector<double>{};
            std::vector<Punto> puntos;
            for (std::size_t i = 0; i + 1 < v.size(); i += 2)
                puntos.push_back(p(v[i], v[i + 1]));
            if (puntos.size() >= 2)
                dxfLwPolyline(entidades, "TUBERIA", colorDe(n), puntos, tipo == "polygon");
        } else if (tipo == "path") {
            const std::string* d = n.attribute("d");
            // The colour is computed once and shared by every segment of the path. A missing `d`
            // gives no segments.
            const int color = colorDe(n);
            for (const Segmento& s : pathToLines(d ? *d : std::string()))
                dxfLine(entidades, "TUBERIA", color, p(s.a.x, s.a.y), p(s.b.x, s.b.y));
        } else if (tipo == "text") {
            // Control bytes such as newlines and tabs are dropped before trimming. Bytes of
            // multi-byte UTF-8 characters are 128 or more as unsigned, so they survive.
            std::string texto;
            for (char c : n.textContent())
                if (static_cast<unsigned char>(c) >= 32)
                    texto += c;
            const std::string_view recortado = trim(texto);
            if (!recortado.empty())
                dxfText(entidades, "TEXTO", colorDe(n), p(num("x"), num("y")),
                    propiedadNumero(n, "font-size", 10) * 0.6, recortado);
        }
    }
};

}  // namespace

int svgColorToACI(std::string_view color)
{
    const std::string c = lower(trim(color));
    if (c.empty() || c == "none" || c == "transparent")
        return 7;
    // Channel rules are tried in order and the first match wins.
    if (c[0] == '#') {
        std::string hex = c.substr(1);
        // The three-digit form doubles each digit: "#f80" becomes "ff8800", so r=255, g=136, b=0.
        // That value matches none of the rules and ends at 7.
        if (hex.size() == 3)
            hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        // Any other length or a non-hex character gives 7 before stoi is reached.
        if (hex.size() != 6 || !std::all_of(hex.begin(), hex.end(), [](char h) {
                return std::isxdigit(static_cast<unsigned char>(h)) != 0;
            }))
            return 7;
        const int r = std::stoi(hex.substr(0, 2), nullptr, 16);
        const int g = std::stoi(hex.substr(2, 2), nullptr, 16);
        const int b = std::stoi(hex.substr(4, 2), nullptr, 16);
        if (r > 200 && g < 80 && b < 80)
            return 1;
        if (r > 200 && g > 200 && b < 80)
            return 2;
        if (r < 80 && g > 200 && b < 80)
            return 3;
        if (r < 80 && g > 200 && b > 200)
            return 4;
        if (r < 80 && g < 80 && b > 200)
            return 5;
        if (r > 200 && g < 80 && b > 200)
            return 6;
        // Order matters here. "#ffffff" stops at this rule with 7. "#202020" falls through to 250.
        // "#888888" (136 in every channel) reaches the last rule and gives 8.
        if (r > 200 && g > 200 && b > 200)
            return 7;
        if (r < 50 && g < 50 && b < 50)
            return 250;
        if (r > 100 && g > 100 && b > 100)
            return 8;
        return 7;
    }
    // Names match only after lower-casing and trimming, so " Red " gives 1. Names not in the list,
    // and forms such as rgb(...), give 7.
    static constexpr std::pair<std::string_view, int> NOMBRES[] = {{"red", 1}, {"yellow", 2}, {"green", 3}, {"cyan", 4},
        {"blue", 5}, {"magenta", 6}, {"white", 7}, {"black", 250}, {"gray", 8}, {"grey", 8}, {"orange", 30},
        {"brown", 24}};
    for (const auto& [nombre, aci] : NOMBRES)
        if (c == nombre)
            return aci;
    return 7;
}

// Reads one command letter at a time. `actual` is the current point and `inicio` the start of the
// current subpath, where Z returns.
std::vector<Segmento> pathToLines(std::string_view d)
{
    std::vector<Segmento> out;
    Punto actual, inicio;
    std::size_t i = 0;
    while (i < d.size()) {
        const char cmd = d[i];
        // Characters before the first letter, and stray separators, are skipped.
        if (!std::isalpha(static_cast<unsigned char>(cmd))) {
            ++i;
            continue;
        }
        ++i;
        // The command's numbers run up to the next command letter.
        std::vector<double> v;
        while (i < d.size() && !std::isalpha(static_cast<unsigned char>(d[i]))) {
            if (auto n = leerNumero(d, i))
                v.push_back(*n);
            else
                ++i;
        }
        // Lower-case commands are relative to the current point: "M10 10 l5 0" ends at (15, 10).
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const auto segmento = [&](Punto hasta) {
            out.push_back({actual, hasta});
            actual = hasta;
        };
        switch (std::toupper(static_cast<unsigned char>(cmd))) {
        case 'M':
            // Only the first pair of an M is used; any further pairs after it draw nothing.
            if (v.size() >= 2) {
                actual = rel ? Punto{actual.x + v[0], actual.y + v[1]} : Punto{v[0], v[1]};
                inicio = actual;
            }
            break;
        case 'L':
            // Every pair of an L is one segment, so "L0 0 10 0 10 10" draws a chain of three
            // segments from the current point.
            for (std::size_t k = 0; k + 1 < v.size(); k += 2)
                segmento(rel ? Punto{actual.x + v[k], actual.y + v[k + 1]} : Punto{v[k], v[k + 1]});
            break;
        case 'H':
            // Only the first number of an H or V is used; the other coordinate is kept from the
            // current point.
            if (!v.empty())
                segmento({rel ? actual.x + v[0] : v[0], actual.y});
            break;
        case 'V':
            if (!v.empty())
                segmento({actual.x, rel ? actual.y + v[0] : v[0]});
            break;
        case 'C':
            // A curve is kept as the chord to its end; the control points are dropped.
            for (std::size_t k = 0; k + 5 < v.size(); k += 6)
                segmento(rel ? Punto{actual.x + v[k + 4], actual.y + v[k + 5]} : Punto{v[k + 4], v[k + 5]});
            break;
        case 'Z':
            // A closing segment is added only when the current point has moved off the subpath's
            // start, so no zero-length line is written.
            if (!(actual == inicio))
                out.push_back({actual, inicio});
            actual = inicio;
            break;
        default:  // S, Q, T, A: not drawn, and the current point stays
            break;
        }
    }
    return out;
}

std::string extractStyle(std::string_view style, std::string_view property)
{
    // Splits the style on ';' and compares each declaration's trimmed, lower-cased name with the
    // one wanted. The first match wins: "stroke-width: 3; fill: none" asked for "fill" gives
    // "none".
    const std::string buscada = lower(trim(property));
    std::size_t i = 0;
    // The bound includes size() so a last declaration without a trailing ';' is still read. find
    // then returns npos, min clamps it to the end, and the next index passes size() and ends the
    // loop.
    while (i <= style.size()) {
        const std::size_t fin = std::min(style.find(';', i), style.size());
        const std::string_view decl = style.substr(i, fin - i);
        const std::size_t colon = decl.find(':');
        if (colon != std::string_view::npos && lower(trim(decl.substr(0, colon))) == buscada)
            return std::string(trim(decl.substr(colon + 1)));
        i = fin + 1;
    }
    return {};
}

std::string decimales2(double v)
{
    char buf[64];
    // to_chars in fixed format ignores the locale, so the separator is always a point.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s(buf, r.ptr);
    // A small negative such as -0.001 rounds to "-0.00" and is written as "0.00".
    if (s == "-0.00")
        s = "0.00";
    return s;
}

std::string numero(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    std::string s(buf, r.ptr);
    // Six decimals are written, then trailing zeros are cut while at least one digit stays after
    // the point: 800 gives "800.000000", which becomes "800.0".
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    if (s == "-0.0")
        s = "0.0";
    return s;
}

std::string windows1252(std::string_view utf8)
{
    // Windows-1252 departs from Latin-1 only in 0x80–0x9F.
    static constexpr std::pair<std::uint32_t, unsigned char> ALTOS[] = {{0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83},
        {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
        {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94},
        {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0;
        int largo = 0;
        // The lead byte chooses the sequence length. A stray continuation byte or an unknown lead
        // leaves `largo` at 0.
        if (b0 < 0x80) {
            cp = b0;
            largo = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            largo = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            largo = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            largo = 4;
        }
        // A sequence cut off by the end, or one with a bad continuation byte, becomes one '?' and
        // consumes only its first byte, so the following bytes are decoded afresh.
        bool valido = largo > 0 && i + static_cast<std::size_t>(largo) <= utf8.size();
        for (int k = 1; valido && k < largo; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            valido = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!valido) {
            out += '?';
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(largo);
        // ASCII and U+00A0–U+00FF keep their values in Windows-1252 and are copied as one byte: é
        // (U+00E9) becomes byte 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Other code points are looked up in ALTOS. Those in neither range, such as U+2192, are
        // written as "\U+2192", always with four uppercase hex digits.
        const auto alto =
            std::find_if(std::begin(ALTOS), std::end(ALTOS), [&](const auto& a) { return a.first == cp; });
        if (alto != std::end(ALTOS)) {
            out += static_cast<char>(alto->second);
        } else if (cp <= 0xFFFF) {
            static constexpr char HEX[] = "0123456789ABCDEF";
            out += "\\U+";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HEX[(cp >> shift) & 0xF];
        } else {
            out += '?';  // beyond the escape's four digits
        }
    }
    return out;
}

void dxfLine(std::string& out, std::string_view capa, int color, Punto a, Punto b)
{
    // Writes a LINE entity: layer (8), colour (62), start (10/20/30) and end (11/21/31), with z
    // always 0.0.
    par(out, 0, "LINE");
    par(out, 100, "AcDbEntity");
    par(out, 8, capa);
    par(out, 62, std::to_string(color));
    par(out, 100, "AcDbLine");
    par(out, 10, decimales2(a.x));
    par(out, 20, decimales2(a.y));
    par(out, 30, "0.0");
    par(out, 11, decimales2(b.x));
    par(out, 21, decimales2(b.y));
    par(out, 31, "0.0");
}

void dxfCircle(std::string& out, std::string_view capa, int color, Punto centro, double radio)
{
    par(out, 0, "CIRCLE");
    par(out, 100, "AcDbEntity");
    par(out, 8, capa);
    par(out, 62, std::to_string(color));
    par(out, 100, "AcDbCircle");
    par(out, 10, decimales2(centro.x));
    par(out, 20, decimales2(centro.y));
    par(out, 30, "0.0");
    par(out, 40, decimales2(radio));
}

void dxfText(std::string& out, std::string_view capa, int color, Punto p, double altura, std::string_view texto)
{
    par(out, 0, "TEXT");
    par(out, 100, "AcDbEntity");
    par(out, 8, capa);
    par(out, 62, std::to_string(color));
    par(out, 100, "AcDbText");
    par(out, 10, decimales2(p.x));
    par(out, 20, decimales2(p.y));
    par(out, 30, "0.0");
    par(out, 40, decimales2(altura));
    // The text goes through windows1252 to match the ANSI_1252 code page declared in the header.
    par(out, 1, windows1252(texto));
    par(out, 100, "AcDbText");
}

void dxfLwPolyline(std::string& out, std::string_view capa, int color, const std::vector<Punto>& puntos, bool cerrada)
{
    par(out, 0, "LWPOLYLINE");
    par(out, 100, "AcDbEntity");
    par(out, 8, capa);
    par(out, 62, std::to_string(color));
    par(out, 100, "AcDbPolyline");
    // Group 90 holds the vertex count and group 70 the closed flag (1 closed, 0 open). One 10/20
    // pair follows for each vertex, with no z.
    par(out, 90, std::to_string(puntos.size()));
    par(out, 70, cerrada ? "1" : "0");
    for (const Punto& q : puntos) {
        par(out, 10, decimales2(q.x));
        par(out, 20, decimales2(q.y));
    }
}

std::optional<double> areaViewBox(std::string_view svg)
{
    // Parses the markup again. The result is nullopt when the root is not svg or no four-number
    // view box is declared, so the 800 × 400 defaults never count as an area.
    const auto doc = xml::parse(svg);
    if (!doc || local(doc.value().name) != "svg")
        return std::nullopt;
    const ViewBox vb = leerViewBox(doc.value());
    if (!vb.declarada)
        return std::nullopt;
    return vb.ancho * vb.alto;
}

Result<std::string> svgToDxf(std::string_view svg)
{
    const auto doc = xml::parse(svg);
    if (!doc || local(doc.value().name) != "svg")
        return Result<std::string>::failure("No se encontró el diagrama SVG.");
    const ViewBox vb = leerViewBox(doc.value());
    // Entities are gathered before anything is written, so the header and layer table can come
    // ahead of them in the single output string.
    Conversor conversor(vb.alto);
    conversor.recorrer(doc.value());

    std::string out;
    par(out, 0, "SECTION");
    par(out, 2, "HEADER");
    par(out, 9, "$ACADVER");
    par(out, 1, "AC1015");
    par(out, 9, "$DWGCODEPAGE");
    par(out, 3, "ANSI_1252");
    par(out, 9, "$INSUNITS");
    par(out, 70, "4");  // millimetres
    // The extents run from the origin to the view box size, which is 800 × 400 when none is
    // declared.
    par(out, 9, "$EXTMIN");
    par(out, 10, "0.0");
    par(out, 20, "0.0");
    par(out, 30, "0.0");
    par(out, 9, "$EXTMAX");
    par(out, 10, numero(vb.ancho));
    par(out, 20, numero(vb.alto));
    par(out, 30, "0.0");
    par(out, 0, "ENDSEC");

    par(out, 0, "SECTION");
    par(out, 2, "TABLES");
    par(out, 0, "TABLE");
    par(out, 2, "LAYER");
    par(out, 100, "AcDbSymbolTable");
    // The layer count comes from CAPAS, so the table lists every entry whether or not any entity
    // uses it.
    par(out, 70, std::to_string(std::size(CAPAS)));
    for (const Capa& c : CAPAS) {
        par(out, 0, "LAYER");
        par(out, 100, "AcDbSymbolTableRecord");
        par(out, 100, "AcDbLayerTableRecord");
        par(out, 2, c.nombre);
        par(out, 70, "0");
        par(out, 62, std::to_string(c.color));
        par(out, 6, "Continuous");
    }
    par(out, 0, "ENDTAB");
    par(out, 0, "ENDSEC");

    par(out, 0, "SECTION");
    par(out, 2, "ENTITIES");
    out += conversor.entidades;
    par(out, 0, "ENDSEC");
    par(out, 0, "EOF");
    return Result<std::string>::success(std::move(out));
}

}  // namespace cx::dxf
