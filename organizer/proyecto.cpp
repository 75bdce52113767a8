/*
 * Holds the record-level rules of the organizer: state and priority colours, UTC and local date
 * arithmetic, id and record creation, and overdue and upcoming checks. Dates are converted through
 * a day count since 1970-01-01, where `diasDesdeCivil` and `civilDesdeDias` are exact inverses.
 * `diaDeFecha` validates dates through them and `isoDesdeMs` formats through them. Local "today"
 * comes from the clock's UTC offset and feeds `diasHasta`, which `vencido`, `proximo` and
 * `alertas` build on.
 */
#include "proyecto.h"

#include <algorithm>
#include <cstdio>

#include "common/json_read.h"

namespace cx::organizer {

namespace {

constexpr std::int64_t MS_DIA = 86'400'000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t diasDesdeCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of `diasDesdeCivil`, with the same March-based year and 400-year eras; the last line
// puts January and February back into the following calendar year.
void civilDesdeDias(std::int64_t z, int& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yoe + era * 400 + (m <= 2));
}

// Fails rather than reading past the end, and fails on any non-digit; an `out` written before a
// failure is not meaningful.
bool digitos(const std::string& s, std::size_t from, std::size_t n, int& out)
{
    if (from + n > s.size())
        return false;
    out = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Rounds toward minus infinity, unlike `/`: floorDiv(-1, MS_DIA) is -1, so one millisecond before
// 1970 falls on 1969-12-31.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// "sept" is four letters where the others have three.
constexpr const char* MESES_CORTOS[12] = {
    "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"};

}  // namespace

const char* colorPrioridad(const std::string& prioridad)
{
    if (prioridad == "alta")
        return "#ef4444";
    if (prioridad == "baja")
        return "#94a3b8";
    return "#f59e0b";
}

const char* colorEstado(const std::string& estado)
{
    const int i = posicionEstado(estado);
    // The fallback is the same grey as "Por iniciar".
    return i < 0 ? "#64748b" : ESTADOS[i].color;
}

int posicionEstado(const std::string& estado)
{
    for (std::size_t i = 0; i < ESTADOS.size(); ++i)
        if (estado == ESTADOS[i].nombre)
            return int(i);
    return -1;
}

// Example: -1 ms gives day -1 with remainder 86399999, so "1969-12-31T23:59:59.999Z".
std::string isoDesdeMs(std::int64_t ms)
{
    const std::int64_t dia = floorDiv(ms, MS_DIA);
    const std::int64_t resto = ms - dia * MS_DIA;
    int y;
    unsigned m, d;
    civilDesdeDias(dia, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", y, m, d, int(resto / 3'600'000),
        int(resto / 60'000 % 60), int(resto / 1000 % 60), int(resto % 1000));
    return buf;
}

std::optional<std::int64_t> msDesdeIso(const std::string& iso)
{
    int hh, mi, ss;
    const auto dia = diaDeFecha(iso.substr(0, 10));
    // Accepts 'T' or a space as separator and a seconds value of 60. The length test comes before
    // the indexed reads, which keep them in range.
    if (!dia || iso.size() < 19 || (iso[10] != 'T' && iso[10] != ' ') || !digitos(iso, 11, 2, hh) || iso[13] != ':'
        || !digitos(iso, 14, 2, mi) || iso[16] != ':' || !digitos(iso, 17, 2, ss) || hh > 23 || mi > 59 || ss > 60)
        return std::nullopt;
    std::size_t i = 19;
    int frac = 0;
    if (i < iso.size() && iso[i] == '.') {
        // Digits are weighted 100, 10 and 1, and later ones add nothing: ".5" gives 500 and
        // ".123456" gives 123.
        int scale = 100;
        for (++i; i < iso.size() && iso[i] >= '0' && iso[i] <= '9'; ++i, scale /= 10)
            frac += (iso[i] - '0') * scale;
    }
    std::int64_t offset = 0;
    if (i < iso.size() && (iso[i] == '+' || iso[i] == '-')) {
        int oh, om;
        if (!digitos(iso, i + 1, 2, oh) || iso.size() < i + 6 || !digitos(iso, i + 4, 2, om))
            return std::nullopt;
        // The offset is subtracted to reach UTC: "+03:00" gives 10,800,000, so 10:00+03:00 becomes
        // 07:00Z. Text with no suffix is read as UTC.
        offset = (iso[i] == '-' ? -1 : 1) * (oh * 60 + om) * 60'000LL;
    } else if (i < iso.size() && iso[i] != 'Z') {
        return std::nullopt;
    }
    return *dia * MS_DIA + hh * 3'600'000LL + mi * 60'000LL + ss * 1000LL + frac - offset;
}

std::optional<std::int64_t> diaDeFecha(const std::string& fecha)
{
    int y, m, d;
    if (fecha.size() != 10 || !digitos(fecha, 0, 4, y) || fecha[4] != '-' || !digitos(fecha, 5, 2, m) || fecha[7] != '-'
        || !digitos(fecha, 8, 2, d) || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    const std::int64_t n = diasDesdeCivil(y, unsigned(m), unsigned(d));
    int y2;
    unsigned m2, d2;
    civilDesdeDias(n, y2, m2, d2);
    // The round trip catches days past the month's end: 2025-02-31 comes back as 3 March, so the
    // month differs and the date is rejected.
    if (unsigned(d) != d2 || unsigned(m) != m2)  // 31 de febrero
        return std::nullopt;
    return n;
}

std::string fechaDeDia(std::int64_t dia)
{
    int y;
    unsigned m, d;
    civilDesdeDias(dia, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, m, d);
    return buf;
}

std::int64_t diaDeHoy(const Clock& clock)
{
    const std::int64_t now = clock.nowMs();
    // Shifts UTC by the offset in force at this instant before taking the day, so shortly after
    // local midnight the local date is already counted.
    return floorDiv(now + clock.utcOffsetMinutes(now) * 60'000LL, MS_DIA);
}

std::string fechaHoyMas(const Clock& clock, int dias)
{
    return fechaDeDia(diaDeHoy(clock) + dias);
}

std::string base36(std::uint64_t n)
{
    std::string s;
    // The loop body runs before the test, so 0 gives "0"; 36 gives "10".
    do {
        s += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
        n /= 36;
    } while (n);
    std::reverse(s.begin(), s.end());
    return s;
}

std::string nuevoIdProyecto(std::int64_t ms, std::mt19937_64& rnd)
{
    return "p_" + base36(std::uint64_t(ms)) + "_" + base36(rnd() % 1'000'000);
}

std::string nuevoIdTarea(std::int64_t ms, std::mt19937_64& rnd)
{
    return "t_" + base36(std::uint64_t(ms)) + "_" + base36(rnd() % 100'000);
}

Json entradaHistorial(std::int64_t ms, const std::string& texto, const std::string& autor)
{
    Json e = {{"fecha", isoDesdeMs(ms)}, {"texto", texto}};
    if (!autor.empty())
        e["autor"] = autor;
    return e;
}

Proyecto nuevoProyecto(std::int64_t ms, std::mt19937_64& rnd, const Json& extra)
{
    const std::string ahora = isoDesdeMs(ms);
    Proyecto p = {{"id", nuevoIdProyecto(ms, rnd)}, {"nombre", ""}, {"cliente", ""}, {"tipo", "Vivienda"},
        {"ubicacion", ""}, {"estado", ESTADOS[0].nombre}, {"prioridad", "media"}, {"checklist", Json::array()},
        {"tareas", Json::array()}, {"archivos", Json::array()},
        {"historial", Json::array({entradaHistorial(ms, "Proyecto creado")})}, {"createdAt", ahora},
        {"updatedAt", ahora}};
    // Any member of `extra` overwrites the defaults, including `id`.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p[it.key()] = it.value();
    return p;
}

Json nuevaTarea(std::int64_t ms, std::mt19937_64& rnd)
{
    return {{"id", nuevoIdTarea(ms, rnd)}, {"texto", ""}, {"estado", "pendiente"}};
}

std::string texto(const Proyecto& p, const char* campo)
{
    const Json* v = memberOf(p, campo);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string idDe(const Proyecto& p)
{
    return texto(p, "id");
}

bool esProyecto(const Json& v)
{
    // This is how stored lists tell records from stray values; `buscar`, the deduplication and
    // deletion filtering all skip non-records.
    return v.is_object() && !idDe(v).empty();
}

std::optional<int> diasHasta(const std::string& fecha, const Clock& clock)
{
    const auto dia = diaDeFecha(fecha);
    if (!dia)
        return std::nullopt;
    return int(*dia - diaDeHoy(clock));
}

std::string fechaCorta(const std::string& fecha)
{
    if (fecha.empty())
        return "—";
    const auto dia = diaDeFecha(fecha);
    if (!dia)
        return fecha;
    // After validation the month is 1–12, so the index is in range: "2025-12-05" gives "05 dic".
    return fecha.substr(8, 2) + " " + MESES_CORTOS[std::stoi(fecha.substr(5, 2)) - 1];
}

bool vencido(const Proyecto& p, const Clock& clock)
{
    const std::string estado = texto(p, "estado");
    const auto d = diasHasta(texto(p, "fechaEntrega"), clock);
    // The two rules ask `d < 0` and `d >= 0`, so a project never lands in both alert lists.
    return d && *d < 0 && estado != ENTREGADO && estado != APROBADO;
}

bool proximo(const Proyecto& p, const Clock& clock)
{
    const auto d = diasHasta(texto(p, "fechaEntrega"), clock);
    return d && *d >= 0 && *d <= 7 && texto(p, "estado") != ENTREGADO;
}

Alertas alertas(const Lista& lista, const Clock& clock)
{
    Alertas a;
    for (const Proyecto& p : lista) {
        if (vencido(p, clock))
            a.vencidos.push_back(p);
        if (proximo(p, clock))
            a.proximos.push_back(p);
    }
    return a;
}

double progreso(const Proyecto& p)
{
    const int i = posicionEstado(texto(p, "estado"));
    // With seven states, the index divided by 6 runs from 0 for "Por iniciar" to 1.0 for
    // "Entregado".
    return i < 0 ? 0.0 : i / 6.0;
}

std::string firma(const Lista& lista)
{
    std::vector<std::string> partes;
    partes.reserve(lista.size());
    for (const Proyecto& p : lista)
        partes.push_back(idDe(p) + ":" + texto(p, "updatedAt"));
    // Sorting makes the signature independent of list order, and the count prefix separates lists
    // that differ only in size.
    std::sort(partes.begin(), partes.end());
    std::string s = std::to_string(lista.size()) + "#";
    for (std::size_t i = 0; i < partes.size(); ++i)
        s += (i ? "|" : "") + partes[i];
    return s;
}

Lista proyectosDeMuestra(const Clock& clock)
{
    const std::string ahora = isoDesdeMs(clock.nowMs());
    auto f = [&](int n) { return fechaHoyMas(clock, n); };
    // History dates are the local date at noon UTC, with no time-zone conversion.
    auto hist = [&](int n, const char* t) { return Json::array({{{"fecha", f(n) + "T12:00:00.000Z"}, {"texto", t}}}); };
    auto item = [](const char* t, bool hecho) { return Json{{"texto", t}, {"hecho", hecho}}; };
    auto base = [&](const char* id, const char* nombre, const char* cliente, const char* tipo, const char* ubic,
                    const char* estado, const char* prioridad, const char* resp) {
        return Proyecto{{"id", id}, {"nombre", nombre}, {"cliente", cliente}, {"tipo", tipo}, {"ubicacion", ubic},
            {"estado", estado}, {"prioridad", prioridad}, {"responsable", resp}};
    };
    Lista l;
    Proyecto p = base("seed-1", "Vivienda Los Aromos 1240", "Constructora Andes", "Vivienda", "Maipú, RM", "En diseño",
        "alta", "A. Lagos");
    p["fechaInicio"] = f(-6), p["fechaEntrega"] = f(3), p["fechaInicioReal"] = f(-5), p["fechaRevision"] = f(8);
    p["revisor"] = "Aguas Andinas", p["observaciones"] = "";
    p["checklist"] = {item("Plano de planta", true), item("Memoria de cálculo AP", false), item("EETT", false)};
    p["historial"] = hist(-6, "Proyecto creado");
    l.push_back(p);
    p = base("seed-2", "Edificio Mirador Poniente", "Inmobiliaria del Sur", "Edificio", "Estación Central, RM",
        "Ingresado a revisión", "media", "C. Rivas");
    p["fechaInicio"] = f(-30), p["fechaEntrega"] = f(-2), p["fechaInicioReal"] = f(-28);
    p["fechaTerminoReal"] = f(-1), p["fechaRevision"] = f(5);
    p["revisor"] = "DOM Estación Central", p["observaciones"] = "A la espera de respuesta de revisión.";
    p["checklist"] = {item("Red de incendio", true), item("Estanque + bomba", true)};
    p["historial"] = hist(-3, "Ingresado a revisión");
    l.push_back(p);
    p = base("seed-3", "Loteo El Peumo (24 sitios)", "Agrícola El Peumo", "Loteo", "Melipilla, RM", "Con observaciones",
        "alta", "A. Lagos");
    p["fechaInicio"] = f(-45), p["fechaEntrega"] = f(1), p["fechaRevision"] = f(-1);
    p["revisor"] = "SISS", p["observaciones"] = "Observación: revisar diámetros de matriz y presión en punta.";
    p["checklist"] = {item("Levantar observaciones", false)};
    p["historial"] = hist(-1, "Recibió observaciones");
    l.push_back(p);
    p = base("seed-4", "Local Comercial Plaza Norte", "Retail Plaza", "Comercial", "Huechuraba, RM", "Entregado",
        "baja", "M. Tapia");
    p["fechaInicio"] = f(-60), p["fechaEntrega"] = f(-10), p["fechaInicioReal"] = f(-58);
    p["fechaTerminoReal"] = f(-8), p["fechaRevision"] = f(-15);
    p["revisor"] = "Aguas Andinas", p["observaciones"] = "";
    p["checklist"] = {item("Aprobado", true)};
    p["historial"] = hist(-10, "Entregado al cliente");
    l.push_back(p);
    // The shared members are added last so that all four carry the same creation and update time.
    for (Proyecto& q : l) {
        q["tareas"] = Json::array();
        q["archivos"] = Json::array();
        q["createdAt"] = ahora;
        q["updatedAt"] = ahora;
    }
    return l;
}

std::string inicialesResponsable(const std::string& responsable)
{
    std::string out;
    int n = 0;
    bool inicio = true;
    for (std::size_t i = 0; i < responsable.size() && n < 2;) {
        const unsigned char c = responsable[i];
        // The length comes from the UTF-8 lead byte, so a multibyte letter is copied whole rather
        // than cut.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        if (c == ' ' || c == '.') {
            inicio = true;
        } else if (inicio) {
            std::string letra = responsable.substr(i, len);
            if (len == 1)
                letra[0] = char(std::toupper(c));
            else if (len == 2 && c == 0xC3 && i + 1 < responsable.size()) {
                const unsigned char c2 = responsable[i + 1];
                if (c2 >= 0xA0 && c2 <= 0xBE && c2 != 0xB7)  // á é í ó ú ñ ü → upper case
                    letra[1] = char(c2 - 0x20);
            }
            // Example: "A. Lagos" gives "AL", since the dot and the space both start a new word.
            out += letra;
            ++n;
            inicio = false;
        }
        i += len;
    }
    return out;
}

}  // namespace cx::organizer
