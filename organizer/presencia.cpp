/*
 * Keeps each computer's presence as a small JSON file named by its id in the shared "presencia"
 * folder, and reads the other files back, keeping only those whose timestamp is recent. The id
 * from idPresencia must exist before a file is written or removed, because it names the file and
 * lets leerPresencias skip it. avisosNuevos turns colleagues' "Estado → X" history entries into
 * notices and moves the caller's cursor forward between calls. The rest builds the status badge's
 * text and tooltip.
 */
#include "presencia.h"

#include <cmath>
#include <cstdio>

#include "common/json_read.h"

namespace cx::organizer {

namespace {

// UTF-16 code units of a UTF-8 text (invalid bytes count as themselves).
std::vector<std::uint16_t> utf16(const std::string& s)
{
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        std::uint32_t cp = c;
        std::size_t n = 1;
        // A lead byte picks a 4, 3 or 2 byte sequence only when that many bytes remain;
        // continuation bytes are not checked. Example: "ñ" (C3 B1) gives (0x03 << 6) | 0x31 =
        // 0xF1.
        if (c >= 0xF0 && i + 3 < s.size())
            cp = (c & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu), n = 4;
        else if (c >= 0xE0 && i + 2 < s.size())
            cp = (c & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu), n = 3;
        else if (c >= 0xC0 && i + 1 < s.size())
            cp = (c & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu), n = 2;
        // Code points above the 16-bit range become a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(std::uint16_t(0xD800 + (cp >> 10)));
            out.push_back(std::uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(std::uint16_t(cp));
        }
        i += n;
    }
    return out;
}

std::string ruta(const std::string& id)
{
    return std::string(CARPETA_PRESENCIA) + "/" + id + ".json";
}

}  // namespace

std::string idPresencia(SettingsStore& settings, std::mt19937_64& rnd)
{
    // A stored id is reused only when it is longer than 3 characters; otherwise a new one is made
    // and stored.
    if (const auto v = settings.get(PRESENCIA_ID_KEY); v && v->size() > 3)
        return *v;
    char buf[24];
    // The 64-bit random number is printed as 16 zero-padded hex digits.
    std::snprintf(buf, sizeof buf, "pc_%016llx", static_cast<unsigned long long>(rnd()));
    settings.set(PRESENCIA_ID_KEY, buf);  // unsaved, it still serves this run
    return buf;
}

std::string nombrePresencia(const std::string& nombre, const std::string& email)
{
    return !nombre.empty() ? nombre : !email.empty() ? email : "Profesional";
}

std::string colorPresencia(const std::string& id, const std::string& email, const std::string& nombre)
{
    std::string s = id + (!email.empty() ? email : nombre);
    // "x" stands in when both id and the name part are empty, so the hash still has input.
    if (s.empty())
        s = "x";
    std::int32_t h = 0;
    for (std::uint16_t c : utf16(s))
        h = std::int32_t(std::uint32_t(h) * 31u + c);
    const std::int64_t abs = std::llabs(std::int64_t(h));
    return COLORES_PRESENCIA[abs % 8];
}

Json presenciaJson(const Presencia& p)
{
    // When no project is open, both project fields are written as null, even if a project name is
    // set.
    return {{"id", p.id}, {"nombre", p.nombre}, {"email", p.email}, {"color", p.color},
        {"proyectoId", p.proyectoId.empty() ? Json() : Json(p.proyectoId)},
        {"proyectoNombre", p.proyectoId.empty() ? Json() : Json(p.proyectoNombre)}, {"ts", p.ts}};
}

void escribirPresencia(DataFolder& folder, const Presencia& p)
{
    // Nothing is written if the folder cannot be made, and the result of the write is ignored.
    if (folder.ensureDir(CARPETA_PRESENCIA))
        folder.write(ruta(p.id), presenciaJson(p).dump());
}

std::vector<Presencia> leerPresencias(const DataFolder& folder, const std::string& miId, std::int64_t nowMs)
{
    std::vector<Presencia> out;
    for (const std::string& n : folder.list(CARPETA_PRESENCIA)) {
        // Only names longer than ".json" that end in it are read.
        if (n.size() <= 5 || n.compare(n.size() - 5, 5, ".json") != 0)
            continue;
        const FileRead r = folder.read(std::string(CARPETA_PRESENCIA) + "/" + n);
        if (r.state != FileRead::State::Ok)
            continue;
        const Json v = parseJson(r.text);
        const Json* ts = memberOf(v, "ts");
        // A file is kept only when its age is under 70 s: at now 100000, ts 40000 (age 60000) is
        // kept and ts 20000 is dropped. A timestamp in the future gives a negative age and is
        // kept.
        if (!ts || !ts->is_number() || !(nowMs - ts->get<double>() < double(VENTANA_PRESENCIA_MS)))
            continue;
        Presencia p{memberText(v, "id"), memberText(v, "nombre"), memberText(v, "email"), memberText(v, "color"),
            memberText(v, "proyectoId"), memberText(v, "proyectoNombre"), std::int64_t(ts->get<double>())};
        // Checking the file name as well as the id inside it also skips my own file when its
        // contents carry another id.
        if (p.id == miId || n == miId + ".json")
            continue;
        out.push_back(p);
    }
    return out;
}

void quitarPresencia(DataFolder& folder, const std::string& miId)
{
    folder.remove(ruta(miId));
}

std::vector<Presencia> enProyecto(const std::vector<Presencia>& otros, const std::string& proyectoId)
{
    std::vector<Presencia> out;
    for (const Presencia& p : otros)
        if (!proyectoId.empty() && p.proyectoId == proyectoId)
            out.push_back(p);
    return out;
}

std::string inicialAvatar(const std::string& nombre)
{
    const std::string i = inicialesResponsable(nombre);
    if (i.empty())
        return "?";
    const unsigned char c = i[0];
    // The first UTF-8 character's byte length comes from its lead byte, for example 2 for "Á" (C3
    // 81).
    return i.substr(0, c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4);
}

std::vector<Aviso> avisosNuevos(const Lista& lista, const std::string& miAutor, std::int64_t& desdeMs)
{
    static const std::string FLECHA = "→";
    std::vector<Aviso> out;
    std::int64_t ultimo = desdeMs;
    for (const Proyecto& p : lista) {
        const Json* hist = memberOf(p, "historial");
        if (!hist || !hist->is_array())
            continue;
        for (const Json& e : *hist) {
            const std::string t = memberText(e, "texto"), autor = memberText(e, "autor");
            if (t.rfind("Estado", 0) != 0 || autor.empty() || autor == miAutor)
                continue;
            // 6 is the length of "Estado". Spaces, the arrow and more spaces must follow, and the
            // rest is the state.
            std::size_t i = 6;
            while (i < t.size() && t[i] == ' ')
                ++i;
            if (t.compare(i, FLECHA.size(), FLECHA) != 0)
                continue;
            i += FLECHA.size();
            while (i < t.size() && t[i] == ' ')
                ++i;
            const std::string estado = t.substr(i);
            const auto ms = msDesdeIso(memberText(e, "fecha"));
            // An entry is kept only with a readable date strictly later than the cursor, so an
            // entry exactly at the cursor is never repeated.
            if (estado.empty() || !ms || *ms <= desdeMs)
                continue;
            out.push_back({autor, texto(p, "nombre"), estado, *ms});
            ultimo = std::max(ultimo, *ms);
        }
    }
    // The stable sort puts the newest first and keeps list order among equal times.
    std::stable_sort(out.begin(), out.end(), [](const Aviso& a, const Aviso& b) { return a.ms > b.ms; });
    // The cursor stays unchanged when no new entry was found.
    desdeMs = ultimo;
    return out;
}

void sumarAvisos(std::vector<Aviso>& mostrados, const std::vector<Aviso>& nuevos)
{
    // New notices keep their own order in front, and the oldest ones beyond AVISOS_MAX are cut
    // from the end.
    mostrados.insert(mostrados.begin(), nuevos.begin(), nuevos.end());
    if (mostrados.size() > std::size_t(AVISOS_MAX))
        mostrados.resize(AVISOS_MAX);
}

std::string edadRevision(std::int64_t nowMs, std::int64_t ultimaMs)
{
    const auto s = std::llround((nowMs - ultimaMs) / 1000.0);
    if (s < 8)
        return "ahora";
    if (s < 60)
        return "hace " + std::to_string(s) + " s";
    // Minutes are rounded from the rounded seconds, and hours from the rounded minutes. For
    // example, 3570 s gives 59.5 min, which rounds to 60 and reads "hace 1 h".
    const auto m = std::llround(s / 60.0);
    if (m < 60)
        return "hace " + std::to_string(m) + " min";
    return "hace " + std::to_string(std::llround(m / 60.0)) + " h";
}

std::string textoEstadoSync(EstadoSync e, std::int64_t nowMs, std::int64_t ultimaMs)
{
    switch (e) {
    case EstadoSync::Local: return "Solo este equipo";
    case EstadoSync::Sincronizando: return "Sincronizando…";
    // Sincronizado leaves the switch and takes the shared return below.
    case EstadoSync::Sincronizado: break;
    }
    return "Sincronizado · " + edadRevision(nowMs, ultimaMs);
}

std::string tooltipEstadoSync(EstadoSync e)
{
    switch (e) {
    case EstadoSync::Local:
        return "Los proyectos se guardan solo en este computador. Configúrelo en la pestaña Equipo.";
    case EstadoSync::Sincronizando: return "Guardando y subiendo a la carpeta compartida (Drive/OneDrive)…";
    case EstadoSync::Sincronizado: break;
    }
    return "Al día con la carpeta compartida. Se revisa automáticamente.";
}

}  // namespace cx::organizer
