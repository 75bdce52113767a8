/*
 * Produces the project report in two HTML forms. htmlVista is the preview: it refers to its images
 * by name (the IMG_… constants and "informe:gantt-N"), and the caller must supply those images.
 * htmlWord is a word-processor document: its images arrive as base64 PNG text and are put inline.
 * Both forms use the same inputs: the company record, stored as JSON text under EMPRESA_KEY in the
 * settings, and the figures that cifrasInforme computes once. Those figures are statistics, the
 * S-curve, today's progress and a report Gantt. Record text is escaped before it enters the
 * markup, and the logo is placed only after esLogoValido accepts it.
 */
#include "informe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "common/format.h"
#include "common/json_read.h"

namespace cx::organizer {

namespace {

// One day in milliseconds; used to turn a local instant into a day number in fechaCortaInstante.
constexpr std::int64_t MS_DIA = 86'400'000;

// Indexed by month number minus one in fechaLarga.
constexpr std::array<const char*, 12> MESES_LARGOS{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
    "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

// The colours of the four figures, as the metrics tab shows them.
struct Cifra {
    const char* etiqueta;
    const char* color;
};
// Same order as the `valores` arrays in both builders: total, delivered, due within 7 days,
// overdue.
constexpr std::array<Cifra, 4> CIFRAS{{
    {"Proyectos", "#1565c0"},
    {"Entregados", "#0d7a3a"},
    {"Próximas (7d)", "#0080e0"},
    {"Vencidas", "#ef4444"},
}};

// Footer text; pieDe puts the company name before it when there is one.
constexpr const char* PIE = "Informe de proyectos";
constexpr const char* SIN_NOMBRE = "Sin nombre";

std::string e(std::string_view s)
{
    return escaparHtml(s);
}

// Escaped, each line break of the text a break in the document.
std::string conSaltos(const std::string& s)
{
    std::string out;
    std::size_t desde = 0;
    // Each line between newlines is escaped on its own, and a trailing '\r' is dropped, so Windows
    // line ends also give a single break. "a\r\nb" becomes "a<br>b", and text ending in "\n" ends
    // with "<br>".
    for (;;) {
        const std::size_t nl = s.find('\n', desde);
        std::string linea = s.substr(desde, nl == std::string::npos ? std::string::npos : nl - desde);
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        out += e(linea);
        if (nl == std::string::npos)
            return out;
        out += "<br>";
        desde = nl + 1;
    }
}

// Blank or whitespace-only text becomes an em dash; other text is returned untrimmed.
std::string oGuion(const std::string& s)
{
    return trim(s).empty() ? "—" : s;
}

std::string nombreDe(const Proyecto& p)
{
    const std::string n = texto(p, "nombre");
    return trim(n).empty() ? SIN_NOMBRE : n;
}

std::string tituloVisible(const std::string& titulo)
{
    return trim(titulo).empty() ? SIN_NOMBRE : titulo;
}

// The fraction is scaled to percent before rounding: 0.5 gives "50%".
std::string porcentaje(double fraccion)
{
    return std::to_string(redondear(fraccion * 100)) + "%";
}

// Integer division rounding toward minus infinity: one is subtracted when there is a remainder and
// the signs differ. -1 / 86,400,000 truncates to 0 in C++ but gives -1 here, so an instant just
// before the epoch lands on the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct Checklist {
    int hechos = 0;
    std::vector<std::pair<bool, std::string>> items;
};
Checklist checklistDe(const Proyecto& p)
{
    Checklist c;
    // A missing or non-array checklist yields no items. Entries that are not objects are skipped,
    // so they count in neither the done count nor the total.
    const Json* l = memberOf(p, "checklist");
    if (!l || !l->is_array())
        return c;
    for (const Json& it : *l) {
        if (!it.is_object())
            continue;
        // An item counts as done only when `hecho` is present and compares equal to true.
        const bool hecho = it.contains("hecho") && it["hecho"] == true;
        c.hechos += hecho;
        c.items.emplace_back(hecho, memberText(it, "texto"));
    }
    return c;
}

// The first `n` entries, newest first as the record keeps them: short date and text.
std::vector<std::pair<std::string, std::string>> historialDe(const Proyecto& p, int n, const Clock& clock)
{
    std::vector<std::pair<std::string, std::string>> out;
    const Json* h = memberOf(p, "historial");
    // Stops once `n` entries are collected. Non-object entries are skipped and do not count toward
    // `n`, and a missing or non-array history gives an empty list.
    for (std::size_t i = 0; h && h->is_array() && i < h->size() && int(out.size()) < n; ++i) {
        const Json& entrada = (*h)[i];
        if (entrada.is_object())
            out.emplace_back(fechaCortaInstante(memberText(entrada, "fecha"), clock), memberText(entrada, "texto"));
    }
    return out;
}

// The tick box in a face that draws it as a plain mark, not as a coloured emoji.
std::string casilla(bool hecho)
{
    // A fixed symbol font is named so that the box renders as a text glyph in the preview.
    return std::string("<span style=\"font-family:'Segoe UI Symbol','DejaVu Sans'; font-size:12px\">")
        + (hecho ? "☑" : "☐") + "</span>";
}

std::string pieDe(const Empresa& em)
{
    return trim(em.nombre).empty() ? PIE : em.nombre + " · " + PIE;
}

}  // namespace

// ── company ──

Empresa empresaDeTexto(const std::string& json)
{
    // When the parsed value is not an object, all four fields stay empty. A member that is missing
    // or not a string also reads as empty.
    const Json v = parseJson(json);
    Empresa em;
    if (!v.is_object())
        return em;
    auto t = [&](const char* k) {
        const Json* m = memberOf(v, k);
        return m && m->is_string() ? m->get<std::string>() : std::string();
    };
    em.nombre = t("nombre");
    em.rut = t("rut");
    em.giro = t("giro");
    em.logo = t("logo");
    return em;
}

std::string textoDeEmpresa(const Empresa& em)
{
    // Writes exactly the four members that empresaDeTexto reads back.
    return Json{{"nombre", em.nombre}, {"rut", em.rut}, {"giro", em.giro}, {"logo", em.logo}}.dump();
}

Empresa leerEmpresa(const SettingsStore& ajustes)
{
    // An absent setting is handed on as empty text.
    return empresaDeTexto(ajustes.get(EMPRESA_KEY).value_or(""));
}

bool guardarEmpresa(SettingsStore& ajustes, const Empresa& em)
{
    return ajustes.set(EMPRESA_KEY, textoDeEmpresa(em));
}

// Only the leading bytes are checked: eight for PNG and three for JPEG. Shorter input, or any
// other start, is Ninguno.
FormatoImagen formatoImagen(std::string_view b)
{
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return FormatoImagen::Png;
    if (b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3))
        return FormatoImagen::Jpeg;
    return FormatoImagen::Ninguno;
}

std::string direccionImagen(FormatoImagen f, const std::string& base64)
{
    // Ninguno yields an empty string, which callers can test for.
    switch (f) {
    case FormatoImagen::Png: return "data:image/png;base64," + base64;
    case FormatoImagen::Jpeg: return "data:image/jpeg;base64," + base64;
    case FormatoImagen::Ninguno: break;
    }
    return {};
}

bool esLogoValido(const std::string& d)
{
    // Accepts only a PNG or JPEG data URL with at least one character after the prefix, and every
    // one of those characters must be a letter, digit, '+', '/' or '='. Any other text, including
    // an empty string, is rejected.
    for (const char* prefijo : {"data:image/png;base64,", "data:image/jpeg;base64,"}) {
        const std::string_view p(prefijo);
        if (d.size() > p.size() && d.compare(0, p.size(), p) == 0)
            return std::all_of(d.begin() + std::ptrdiff_t(p.size()), d.end(),
                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='; });
    }
    return false;
}

// ── figures ──

std::optional<GanttInforme> ganttInforme(const Lista& lista, const Clock& clock)
{
    // Rows in milliseconds, as msDeFecha gives them, rather than day numbers as in the on-screen
    // chart.
    struct Fila {
        std::size_t indice;
        std::int64_t inicio, fin;
        std::optional<std::int64_t> realInicio, realFin;
    };
    std::vector<Fila> filas;
    std::optional<std::int64_t> menor, mayor;
    // Replaces `v` when `t` is present and lies beyond it: lower for the minimum, higher for the
    // maximum.
    auto abarcar = [](std::optional<std::int64_t>& v, std::optional<std::int64_t> t, bool esMenor) {
        if (t && (!v || (esMenor ? *t < *v : *t > *v)))
            v = t;
    };
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const Proyecto& p = lista[i];
        const auto inicio = msDeFecha(texto(p, "fechaInicio"), clock);
        const auto entrega = msDeFecha(texto(p, "fechaEntrega"), clock);
        if (!inicio && !entrega)
            continue;
        // A record with only one date uses it for both ends.
        Fila f{i, inicio ? *inicio : *entrega, entrega ? *entrega : *inicio,
            msDeFecha(texto(p, "fechaInicioReal"), clock), msDeFecha(texto(p, "fechaTerminoReal"), clock)};
        // Unlike the on-screen chart, the report axis has no margin, the actual start can widen
        // it, and the review date plays no part.
        abarcar(menor, f.inicio, true);
        abarcar(menor, f.realInicio, true);
        abarcar(mayor, f.fin, false);
        abarcar(mayor, f.realFin, false);
        filas.push_back(f);
    }
    if (filas.empty())
        return std::nullopt;

    GanttInforme g;
    g.inicio = *menor;
    // The end is kept at or after the start, and the span at 1 ms or more, so data from a single
    // instant divides safely; every position is then 0.
    g.fin = std::max(*mayor, *menor);
    const double lapso = double(std::max<std::int64_t>(g.fin - g.inicio, 1));
    auto pos = [&](std::int64_t t) { return double(t - g.inicio) / lapso * 100.0; };
    auto tramo = [&](std::int64_t desde, std::int64_t hasta) {
        // An end before the start is treated as the start, giving zero length, and the minimum
        // width then applies.
        return Tramo{pos(desde), std::max(ANCHO_MIN_BARRA_INFORME, pos(std::max(hasta, desde)) - pos(desde))};
    };
    const std::int64_t ahora = clock.nowMs();
    for (const Fila& f : filas) {
        FilaGanttInforme r;
        r.indice = f.indice;
        r.programado = tramo(f.inicio, f.fin);
        r.progreso = redondear(progreso(lista[f.indice]) * 100);
        if (f.realInicio)
            r.real = tramo(*f.realInicio, f.realFin ? *f.realFin : std::min(ahora, f.fin));
        g.filas.push_back(r);
    }
    return g;
}

CifrasInforme cifrasInforme(const Lista& lista, const Clock& clock)
{
    CifrasInforme c;
    c.estadisticas = estadisticas(lista, clock);
    c.curva = curvaS(lista, clock);
    // Today's progress is computed only when an S-curve exists; otherwise `avance` keeps its
    // default.
    if (c.curva)
        c.avance = avanceHoy(*c.curva);
    c.gantt = ganttInforme(lista, clock);
    return c;
}

std::string fechaLarga(std::int64_t dia)
{
    const std::string f = fechaDeDia(dia);
    // Reads fechaDeDia's "YYYY-MM-DD" text by position: characters 8–9 are the day, 5–6 the month
    // (which picks the name), and 0–3 the year.
    return f.substr(8, 2) + " de " + MESES_LARGOS[std::size_t(std::stoi(f.substr(5, 2)) - 1)] + " de " + f.substr(0, 4);
}

std::string fechaEmision(const Clock& clock)
{
    return fechaLarga(diaDeHoy(clock));
}

std::string fechaCortaInstante(const std::string& iso, const Clock& clock)
{
    // A parsable ISO instant is shifted by the local offset at that instant and floored to a local
    // day. Otherwise the first ten characters are taken as a date as they stand.
    if (const auto ms = msDesdeIso(iso))
        return fechaCorta(fechaDeDia(floorDiv(*ms + clock.utcOffsetMinutes(*ms) * 60'000LL, MS_DIA)));
    return fechaCorta(iso.substr(0, 10));
}

std::string nombreArchivoInforme(const std::string& titulo)
{
    // The two-byte UTF-8 forms of á é í ó ú ñ and their capitals.
    static constexpr unsigned char PERMITIDAS[] = {
        0xA1, 0xA9, 0xAD, 0xB3, 0xBA, 0xB1, 0x81, 0x89, 0x8D, 0x93, 0x9A, 0x91};
    // A blank title falls back to "proyectos". Characters other than ASCII letters and digits,
    // spaces and the listed accented letters become one underscore each, so "Año 3/B" gives
    // "Informe_Año 3_B.doc".
    const std::string t = trim(titulo).empty() ? "proyectos" : titulo;
    std::string out = "Informe_";
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x80) {
            out += std::isalnum(c) || c == ' ' ? char(c) : '_';
            ++i;
            continue;
        }
        // The length comes from the lead byte. A stray continuation byte (0x80–0xBF) counts as one
        // character.
        std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        for (std::size_t k = 1; k < n; ++k)  // a sequence cut short is a character of its own
            if (i + k >= t.size() || (static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                n = k;
        // Only a complete two-byte sequence starting with 0xC3 whose second byte is in the table
        // is copied.
        const bool permitida = n == 2 && c == 0xC3
            && std::find(std::begin(PERMITIDAS), std::end(PERMITIDAS), static_cast<unsigned char>(t[i + 1]))
                != std::end(PERMITIDAS);
        out += permitida ? t.substr(i, 2) : "_";
        i += n;
    }
    return out + ".doc";
}

// ── geometry ──

Punto2 puntoAnillo(const GeometriaAnillo& g, double fraccion)
{
    // Fraction 0 is at the top and the angle grows clockwise on a y-down canvas. For example, 0.25
    // gives (centro + radio, centro), the right-hand point.
    const double a = fraccion * 2 * std::numbers::pi;
    return {g.centro + g.radio * std::sin(a), g.centro - g.radio * std::cos(a)};
}

Medida ajustar(int w, int h, int maxW, int maxH)
{
    if (w <= 0 || h <= 0)
        return {};
    // Scales only downward (k ≤ 1) to fit both limits while keeping the aspect ratio: 480×180 into
    // 240×90 gives k = 0.5 and a size of 240×90. Each side is at least 1, and a non-positive input
    // size gives the default Medida.
    const double k = std::min({1.0, double(maxW) / w, double(maxH) / h});
    return {std::max(1, int(std::lround(w * k))), std::max(1, int(std::lround(h * k)))};
}

Medida alAlto(int w, int h, int alto, int maxW)
{
    if (w <= 0 || h <= 0)
        return {};
    // Scales to the given height, enlarging if needed, unless the width limit gives a smaller
    // factor. For example, 100×50 with height 38 and width limit 200 gives k = min(0.76, 2), which
    // is 76×38.
    const double k = std::min(double(alto) / h, double(maxW) / w);
    return {std::max(1, int(std::lround(w * k))), std::max(1, int(std::lround(h * k)))};
}

std::string imagenGanttInforme(std::size_t fila)
{
    // The number is the row's position in the report Gantt, not the record's index in the list.
    return "informe:gantt-" + std::to_string(fila);
}

int anchoPistaGantt(int anchoContenido)
{
    // The track gets what remains of the content width after the label column and 16 px of
    // spacing, and never less than 120 px.
    return std::max(120, anchoContenido - ANCHO_ETIQUETA_GANTT - 16);
}

std::string escaparHtml(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 8);
    // Escapes the five characters that are special in HTML text and attributes; every other byte,
    // UTF-8 included, is copied as is.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// ── the preview ──

std::string htmlVista(
    const SolicitudInforme& s, const Empresa& em, const CifrasInforme& c, const Clock& clock, const OpcionesVista& o)
{
    const std::string fecha = fechaEmision(clock);
    const std::string titulo = tituloVisible(s.titulo);
    // The logo needs both a valid data URL and a positive pixel size in the options, because both
    // image sizes below are computed from that size.
    const bool conLogo = esLogoValido(em.logo) && o.logo.ancho > 0 && o.logo.alto > 0;
    auto imagen = [](const std::string& src, Medida m) {
        return "<img src=\"" + e(src) + "\" width=\"" + std::to_string(m.ancho) + "\" height=\""
            + std::to_string(m.alto) + "\">";
    };
    const std::string TENUE = "color:#64748b;";
    auto h2 = [](const char* t) {
        return std::string("<h2 style=\"font-size:15px; color:#0040a0; margin-top:18px; margin-bottom:6px\">") + e(t)
            + "</h2>\n";
    };

    std::string h = "<html><body style=\"font-size:12px; color:#1e293b\">\n";

    // 2. The cover, a page of its own (the first block's top margin is not laid out: an empty line
    // carries the space above).
    h += "<p style=\"font-size:1px\">&nbsp;</p>\n";
    if (conLogo)
        h += "<p align=\"center\" style=\"margin-top:150px\">"
            + imagen(IMG_LOGO_INFORME, ajustar(o.logo.ancho, o.logo.alto, 240, 90)) + "</p>\n";
    // Without a logo the title carries the whole 190 px drop. With one, the logo sits 150 px down
    // and the title follows 28 px below it.
    h += "<p align=\"center\" style=\"margin-top:" + std::string(conLogo ? "28" : "190")
        + "px; font-size:28px; font-weight:bold; color:#001450\">" + e(titulo) + "</p>\n";
    if (!trim(em.nombre).empty())
        h += "<p align=\"center\" style=\"margin-top:10px; font-size:16px; font-weight:bold\">" + e(em.nombre)
            + "</p>\n";
    if (!trim(em.rut).empty())
        h += "<p align=\"center\" style=\"color:#475569\">RUT: " + e(em.rut) + "</p>\n";
    if (!trim(em.giro).empty())
        h += "<p align=\"center\" style=\"color:#475569\">" + e(em.giro) + "</p>\n";
    h += "<p align=\"center\" style=\"margin-top:22px; " + TENUE + "\">Emitido: " + e(fecha) + "</p>\n";

    // 3. The page header.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"page-break-before:always\"><tr>";
    // The header logo is fitted to 38 px high and at most 200 px wide.
    if (conLogo)
        h += "<td valign=\"middle\" style=\"padding-right:10px\">"
            + imagen(IMG_LOGO_INFORME, alAlto(o.logo.ancho, o.logo.alto, 38, 200)) + "</td>";
    // The header shows "Informe" when the company has no name.
    h += "<td valign=\"middle\"><span style=\"font-size:14px; font-weight:bold; color:#001450\">"
        + e(trim(em.nombre).empty() ? std::string("Informe") : em.nombre) + "</span><br><span style=\"font-size:11px; "
        + TENUE + "\">" + PIE + "</span></td>";
    h += "<td align=\"right\" valign=\"middle\"><span style=\"font-size:13px; font-weight:bold; color:#001450\">"
        + e(titulo) + "</span><br><span style=\"font-size:11px; " + TENUE + "\">" + e(fecha) + "</span></td>";
    h += "</tr></table>\n<hr>\n";

    // 4. Summary: the four figures, the ring and its legend.
    const Estadisticas& st = c.estadisticas;
    h += h2("Resumen");
    h += "<table width=\"100%\" cellspacing=\"6\" cellpadding=\"8\"><tr>";
    const int valores[] = {st.total, st.entregados, st.proximos, st.vencidos};
    for (std::size_t i = 0; i < CIFRAS.size(); ++i)
        h += "<td width=\"25%\" bgcolor=\"#f4f7fb\" style=\"border:1px solid #dde3ea\"><span style=\"font-size:22px; "
             "font-weight:bold; color:"
            + std::string(CIFRAS[i].color) + "\">" + std::to_string(valores[i])
            + "</span><br><span style=\"font-size:11px; " + TENUE + "\">" + e(CIFRAS[i].etiqueta) + "</span></td>";
    h += "</tr></table>\n";
    h += "<table cellspacing=\"0\" cellpadding=\"4\" style=\"margin-top:6px\"><tr><td valign=\"middle\">"
        + imagen(IMG_ANILLO_INFORME, {ANILLO_VISTA.lado, ANILLO_VISTA.lado})
        + "</td><td valign=\"middle\" style=\"padding-left:22px\"><table cellspacing=\"0\" cellpadding=\"3\">";
    // Only states with a positive count are listed. ESTADOS and `porEstado` share the same index.
    for (std::size_t i = 0; i < ESTADOS.size(); ++i)
        if (st.porEstado[i] > 0)
            h += "<tr><td><span style=\"font-size:14px; color:" + std::string(ESTADOS[i].color)
                + "\">■</span></td><td style=\"padding-right:14px\">" + e(ESTADOS[i].nombre)
                + "</td><td align=\"right\" style=\"padding-right:10px\"><b>" + std::to_string(st.porEstado[i])
                + "</b></td><td align=\"right\" style=\"" + TENUE + "\">" + std::to_string(porcentajeEstado(st, i))
                + "%</td></tr>";
    h += "</table></td></tr></table>\n";

    // 5. The S-curve.
    if (c.curva) {
        h += h2("Curva S — avance acumulado (programado vs real)");
        const int ancho = o.anchoContenido;
        // The height keeps the curve canvas's aspect ratio, using integer division: width 600 with
        // an 800×400 canvas gives 300.
        h += "<p>" + imagen(IMG_CURVA_INFORME, {ancho, ancho * CURVA_VISTA.lienzoAlto / CURVA_VISTA.lienzoAncho})
            + "</p>\n";
        h += "<p style=\"font-size:11px\"><span style=\"color:#1565c0\">— — Programado</span>&nbsp;&nbsp;&nbsp;&nbsp;"
             "<span style=\"color:#0d7a3a\">——— Real</span></p>\n";
    }

    // 6. The Gantt chart: a row per dated record, its name beside its track.
    if (c.gantt) {
        h += h2("Carta Gantt");
        h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">";
        const Medida pista{anchoPistaGantt(o.anchoContenido), ALTO_PISTA_GANTT};
        // Names are looked up in `s.proyectos` through each row's index, so the figures must have
        // been computed from that same list. Images are named by row position.
        for (std::size_t i = 0; i < c.gantt->filas.size(); ++i)
            h += "<tr><td width=\"" + std::to_string(ANCHO_ETIQUETA_GANTT)
                + "\" valign=\"middle\" style=\"font-size:11px\">" + e(nombreDe(s.proyectos[c.gantt->filas[i].indice]))
                + "</td><td valign=\"middle\">" + imagen(imagenGanttInforme(i), pista) + "</td></tr>";
        // The axis range, kept in milliseconds, is turned back into ISO text so that it is shown
        // as a local short date.
        h += "</table>\n<p style=\"font-size:11px; color:#475569\">▭ Programado&nbsp;&nbsp;&nbsp;&nbsp;■ Real"
             "&nbsp;&nbsp;&nbsp;&nbsp;·&nbsp;&nbsp;&nbsp;&nbsp;"
            + e(fechaCortaInstante(isoDesdeMs(c.gantt->inicio), clock)) + " → "
            + e(fechaCortaInstante(isoDesdeMs(c.gantt->fin), clock)) + "</p>\n";
    }

    // 7. A page per project.
    h += "<h1 style=\"page-break-before:always; font-size:22px; color:#001450; margin-bottom:4px\">Detalle de "
         "proyectos</h1>\n";
    if (s.proyectos.empty())
        h += "<p style=\"" + TENUE + "\">No hay proyectos en este informe.</p>\n";
    for (std::size_t i = 0; i < s.proyectos.size(); ++i) {
        const Proyecto& p = s.proyectos[i];
        const std::string estado = texto(p, "estado");
        // Every project after the first starts on a new page; the heading above already broke the
        // page for the first one.
        h += "<p style=\"" + std::string(i ? "page-break-before:always; " : "")
            + "margin-top:14px\"><span style=\"background-color:" + colorEstado(estado)
            + "; color:#ffffff; font-size:11px; font-weight:bold\">&nbsp;" + e(oGuion(estado))
            + "&nbsp;</span>&nbsp;&nbsp;<span style=\"font-size:17px; font-weight:bold; color:#0f172a\">"
            + e(nombreDe(p)) + "</span></p>\n";
        // Twelve cells, so the three-per-row loop below opens and closes exactly four rows.
        const std::pair<const char*, std::string> celdas[] = {
            {"Cliente", oGuion(texto(p, "cliente"))},
            {"Tipo", oGuion(texto(p, "tipo"))},
            {"Ubicación", oGuion(texto(p, "ubicacion"))},
            {"Responsable", oGuion(texto(p, "responsable"))},
            {"Revisor", oGuion(texto(p, "revisor"))},
            {"Prioridad", oGuion(texto(p, "prioridad"))},
            {"Inicio (prog.)", fechaCorta(texto(p, "fechaInicio"))},
            {"Entrega (prog.)", fechaCorta(texto(p, "fechaEntrega"))},
            {"Revisión", fechaCorta(texto(p, "fechaRevision"))},
            {"Inicio real", fechaCorta(texto(p, "fechaInicioReal"))},
            {"Término real", fechaCorta(texto(p, "fechaTerminoReal"))},
            {"Avance", porcentaje(progreso(p))},
        };
        h += "<table width=\"100%\" cellspacing=\"3\" cellpadding=\"6\" style=\"margin-top:4px\">";
        for (std::size_t k = 0; k < std::size(celdas); ++k) {
            if (k % 3 == 0)
                h += "<tr>";
            h += "<td width=\"33%\" bgcolor=\"#f4f7fb\"><span style=\"font-size:10px; " + TENUE + "\">"
                + e(celdas[k].first) + "</span><br>" + e(celdas[k].second) + "</td>";
            if (k % 3 == 2)
                h += "</tr>";
        }
        h += "</table>\n";
        if (const std::string obs = texto(p, "observaciones"); !trim(obs).empty())
            h += "<p style=\"margin-top:10px\"><b>Observaciones:</b><br>" + conSaltos(obs) + "</p>\n";
        if (const Checklist ch = checklistDe(p); !ch.items.empty()) {
            h += "<p style=\"margin-top:10px\"><b>Checklist (" + std::to_string(ch.hechos) + "/"
                + std::to_string(ch.items.size()) + ")</b></p>\n";
            for (const auto& [hecho, t] : ch.items)
                h += "<p style=\"margin-left:8px\">" + casilla(hecho) + " " + e(t) + "</p>\n";
        }
        // Each history entry is shown as its short local date, then its text.
        if (const auto hist = historialDe(p, HISTORIAL_VISTA, clock); !hist.empty()) {
            h += "<p style=\"margin-top:10px\"><b>Historial</b></p>\n";
            for (const auto& [f, t] : hist)
                h += "<p style=\"margin-left:8px; color:#334155\">• " + e(f) + " — " + e(t) + "</p>\n";
        }
    }

    // 8–9. Signatures and the footer.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:60px\"><tr>";
    // Two signature blocks side by side, each half the table's width.
    for (const char* firma : {"Profesional responsable", "Timbre / Firma"})
        h += "<td width=\"50%\" align=\"center\">______________________________<br><span style=\"color:#475569\">"
            + std::string(firma) + "</span></td>";
    h += "</tr></table>\n";
    h += "<p align=\"center\" style=\"margin-top:30px; font-size:10px; color:#777777\">" + e(pieDe(em)) + "</p>\n";
    h += "</body></html>\n";
    return h;
}

// ── the Word document ──

namespace {

// A4 portrait with 2 cm margins (also as the named page some word processors need); Calibri
// 12 px in #222; headings navy and blue; tables full width with thin grey borders.
constexpr const char* ESTILOS_WORD =
    "@page { size:21.0cm 29.7cm; margin:2cm 2cm 2cm 2cm; }\n"
    "@page WordSection1 { size:21.0cm 29.7cm; margin:2cm 2cm 2cm 2cm; mso-page-orientation:portrait; }\n"
    "div.WordSection1 { page:WordSection1; }\n"
    "body { font-family:Calibri, Arial, sans-serif; font-size:12px; color:#222222; }\n"
    "h1 { font-family:Calibri, Arial, sans-serif; font-size:22px; color:#001450; margin:0 0 10px 0; }\n"
    "h2 { font-family:Calibri, Arial, sans-serif; font-size:15px; color:#0040a0; border-bottom:1px solid #cccccc; "
    "padding-bottom:2px; margin:16px 0 6px 0; }\n"
    "table { width:100%; border-collapse:collapse; }\n"
    "td, th { border:1px solid #cccccc; padding:5px 7px; font-size:11px; vertical-align:top; }\n"
    "th { background:#eef3fb; color:#001450; text-align:left; }\n"
    "li { font-size:11px; }\n"
    ".salto { page-break-before:always; }\n"
    ".portada { text-align:center; }\n"
    ".tenue { color:#777777; }\n"
    "table.firmas td { border:none; text-align:center; padding-top:40px; }\n";

// The curve within the text's 17 cm (643 px at 96 per inch): 680 would run into the right margin.
constexpr int ANCHO_CURVA_WORD = 640;

// The style block's table rules, also as attributes: some word processors read only these.
const std::string TABLA_WORD = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">\n";

// The image is always declared as PNG, whatever the base64 text holds.
std::string imagenWord(const std::string& base64, int ancho, int alto, const char* alt)
{
    return "<img src=\"data:image/png;base64," + base64 + "\" width=\"" + std::to_string(ancho) + "\" height=\""
        + std::to_string(alto) + "\" alt=\"" + e(alt) + "\">";
}

// Cells are inserted as given, so callers escape record text before passing it.
std::string fila(std::initializer_list<std::string> celdas, const char* tipo = "td")
{
    std::string h = "<tr>";
    for (const std::string& c : celdas)
        h += std::string("<") + tipo + ">" + c + "</" + tipo + ">";
    return h + "</tr>\n";
}

}  // namespace

std::string htmlWord(
    const SolicitudInforme& s, const Empresa& em, const CifrasInforme& c, const Clock& clock, const ImagenesWord& img)
{
    const std::string fecha = fechaEmision(clock);
    const std::string titulo = tituloVisible(s.titulo);
    std::string b;

    // 2. Cover: 120 px from the top (on its first element: some word processors would give each
    // paragraph of the block the block's margin).
    b += "<div class=\"portada\" align=\"center\">\n";
    // Added only to the first element of the cover, which is the logo when there is one and
    // otherwise the title.
    const std::string arriba = " style=\"margin-top:120px\"";
    const bool conLogo = esLogoValido(em.logo);
    if (conLogo) {
        // When no positive height comes back, as with an unknown image size, only a height of 64
        // is set and the word processor derives the width.
        const Medida m = alAlto(img.logo.ancho, img.logo.alto, 64, 400);
        // The stored data URL itself becomes the source, escaped, so the logo goes into the
        // document inline.
        b += "<p align=\"center\"" + arriba + "><img src=\"" + e(em.logo) + "\""
            + (m.alto > 0 ? " width=\"" + std::to_string(m.ancho) + "\" height=\"" + std::to_string(m.alto) + "\""
                          : std::string(" height=\"64\""))
            + " alt=\"\"></p>\n";
    }
    b += "<h1 align=\"center\"" + (conLogo ? std::string() : arriba) + ">" + e(titulo) + "</h1>\n";
    if (!trim(em.nombre).empty())
        b += "<p align=\"center\" style=\"font-size:16px\"><b>" + e(em.nombre) + "</b></p>\n";
    if (!trim(em.rut).empty())
        b += "<p align=\"center\" class=\"tenue\">RUT: " + e(em.rut) + "</p>\n";
    if (!trim(em.giro).empty())
        b += "<p align=\"center\" class=\"tenue\">" + e(em.giro) + "</p>\n";
    b += "<p align=\"center\">Emitido: " + e(fecha) + "</p>\n</div>\n";

    // 3. Summary.
    const Estadisticas& st = c.estadisticas;
    // The `salto` class starts the summary on a page after the cover.
    b += "<h2 class=\"salto\">Resumen</h2>\n" + TABLA_WORD + "<tr>";
    const int valores[] = {st.total, st.entregados, st.proximos, st.vencidos};
    for (std::size_t i = 0; i < CIFRAS.size(); ++i)
        b += "<td align=\"center\"><b style=\"font-size:20px\">" + std::to_string(valores[i]) + "</b><br>"
            + e(CIFRAS[i].etiqueta) + "</td>";
    b += "</tr>\n</table>\n";
    // An empty base64 string leaves the image out.
    if (!img.anillo.empty())
        b += "<p align=\"center\">"
            + imagenWord(img.anillo, ANILLO_WORD.lado, ANILLO_WORD.lado, "Distribución por estado") + "</p>\n";
    b += TABLA_WORD + fila({"Estado", "Cantidad", "%"}, "th");
    // Unlike the preview's legend, this table lists every state, zero counts included.
    for (std::size_t i = 0; i < ESTADOS.size(); ++i)
        b += fila(
            {e(ESTADOS[i].nombre), std::to_string(st.porEstado[i]), std::to_string(porcentajeEstado(st, i)) + "%"});
    b += "</table>\n";

    // 4. The S-curve.
    if (c.curva) {
        const AvanceHoy& a = c.avance;
        // The sign of the deviation picks the suffix: -5 gives textoDesviacion(-5) + "
        // (atrasado)", a positive value " (adelantado)" and zero nothing.
        const int d = a.desviacion;
        b += "<h2>Curva S — avance acumulado</h2>\n" + TABLA_WORD
            + fila({"Avance programado (hoy)", "Avance real (hoy)", "Desvío"}, "th")
            + fila({std::to_string(redondear(a.programado)) + "%", std::to_string(redondear(a.real)) + "%",
                textoDesviacion(d)
                    + (d < 0        ? " (atrasado)"
                            : d > 0 ? " (adelantado)"
                                    : "")})
            + "</table>\n";
        // The height keeps the Word canvas's aspect ratio at the fixed 640 px width.
        if (!img.curva.empty())
            b += "<p align=\"center\">"
                + imagenWord(img.curva, ANCHO_CURVA_WORD,
                    ANCHO_CURVA_WORD * CURVA_WORD.lienzoAlto / CURVA_WORD.lienzoAncho, "Curva S")
                + "</p>\n";
    }

    // 5. Schedule.
    b += "<h2>Cronograma</h2>\n" + TABLA_WORD
        + fila({"Proyecto", "Inicio prog.", "Entrega prog.", "Inicio real", "Término real", "Avance", "Estado"}, "th");
    for (const Proyecto& p : s.proyectos)
        b += fila({e(nombreDe(p)), e(fechaCorta(texto(p, "fechaInicio"))), e(fechaCorta(texto(p, "fechaEntrega"))),
            e(fechaCorta(texto(p, "fechaInicioReal"))), e(fechaCorta(texto(p, "fechaTerminoReal"))),
            porcentaje(progreso(p)), e(oGuion(texto(p, "estado")))});
    b += "</table>\n";

    // 6. A page per project.
    b += "<h1 class=\"salto\">Detalle de proyectos</h1>\n";
    for (std::size_t i = 0; i < s.proyectos.size(); ++i) {
        const Proyecto& p = s.proyectos[i];
        // The first project's heading has no page break because "Detalle de proyectos" above
        // already starts one.
        b += std::string(i ? "<h2 class=\"salto\">" : "<h2>") + e(nombreDe(p)) + "</h2>\n" + TABLA_WORD;
        // Two label–value pairs per row; labels and values are both escaped here.
        auto par = [&](const char* k1, const std::string& v1, const char* k2, const std::string& v2) {
            return "<tr><td style=\"background:#eef3fb; color:#001450; width:20%\"><b>" + e(k1) + "</b></td><td>"
                + e(v1) + "</td><td style=\"background:#eef3fb; color:#001450; width:20%\"><b>" + e(k2)
                + "</b></td><td>" + e(v2) + "</td></tr>\n";
        };
        b += par("Cliente", oGuion(texto(p, "cliente")), "Tipo", oGuion(texto(p, "tipo")));
        b += par("Ubicación", oGuion(texto(p, "ubicacion")), "Responsable", oGuion(texto(p, "responsable")));
        b += par("Revisor", oGuion(texto(p, "revisor")), "Prioridad", oGuion(texto(p, "prioridad")));
        b += par(
            "Inicio prog.", fechaCorta(texto(p, "fechaInicio")), "Entrega prog.", fechaCorta(texto(p, "fechaEntrega")));
        b += par("Inicio real", fechaCorta(texto(p, "fechaInicioReal")), "Término real",
            fechaCorta(texto(p, "fechaTerminoReal")));
        b += par("Estado", oGuion(texto(p, "estado")), "Avance", porcentaje(progreso(p)));
        b += "</table>\n";
        if (const std::string obs = texto(p, "observaciones"); !trim(obs).empty())
            b += "<p style=\"margin-top:8px\"><b>Observaciones:</b><br>" + conSaltos(obs) + "</p>\n";
        if (const Checklist ch = checklistDe(p); !ch.items.empty()) {
            b += "<p style=\"margin-top:8px\"><b>Checklist (" + std::to_string(ch.hechos) + "/"
                + std::to_string(ch.items.size()) + "):</b></p>\n<ul>\n";
            for (const auto& [hecho, t] : ch.items)
                b += "<li>" + std::string(hecho ? "[x] " : "[ ] ") + e(t) + "</li>\n";
            b += "</ul>\n";
        }
        if (const auto hist = historialDe(p, HISTORIAL_WORD, clock); !hist.empty()) {
            b += "<p style=\"margin-top:8px\"><b>Historial:</b></p>\n<ul>\n";
            for (const auto& [f, t] : hist)
                b += "<li>" + e(f) + " — " + e(t) + "</li>\n";
            b += "</ul>\n";
        }
    }

    // 7–8. Signatures and the closing line.
    b += "<table class=\"firmas\" width=\"100%\" border=\"0\" cellspacing=\"0\">\n<tr><td "
         "align=\"center\">______________________________<br>Profesional "
         "responsable</td><td align=\"center\">______________________________<br>Timbre / Firma</td></tr>\n</table>\n";
    b += "<p align=\"center\" class=\"tenue\">" + e(pieDe(em)) + "</p>\n";

    // The body is wrapped last. The ProgId meta and the conditional XML block ask for print view
    // at 100%, and the WordSection1 div ties the content to the named page declared in the styles.
    std::string h = "\xEF\xBB\xBF";
    h += "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:w=\"urn:schemas-microsoft-com:office:word\" xmlns=\"http://www.w3.org/TR/REC-html40\">\n<head>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
         "<meta name=\"ProgId\" content=\"Word.Document\">\n<title>"
        + e(titulo)
        + "</title>\n<!--[if gte mso 9]><xml><w:WordDocument><w:View>Print</w:View><w:Zoom>100</w:Zoom>"
          "<w:DoNotOptimizeForBrowser/></w:WordDocument></xml><![endif]-->\n<style>\n"
        + ESTILOS_WORD + "</style>\n</head>\n<body>\n<div class=\"WordSection1\">\n" + b + "</div>\n</body>\n</html>\n";
    return h;
}

}  // namespace cx::organizer
