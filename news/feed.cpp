/*
 * Turns the maker's JSON feed into a Feed, compares dotted versions, and keeps in the settings
 * what this user has already seen. leerFeed(text) parses the text and hands the object to
 * leerFeed(Json). marcarVisto writes the seen record as JSON under SEEN_KEY, and leerVisto and
 * hayNovedades read it back. versionActualizada rewrites LAST_VERSION_KEY on every call. Progreso
 * turns the host's download events into a percentage.
 */
#include "feed.h"

#include <algorithm>
#include <cmath>

#include "common/json_read.h"

namespace cx::news {

namespace {

// Only string entries of an array member are kept; a missing or non-array member gives an empty
// list.
std::vector<std::string> textos(const Json& obj, const char* key)
{
    std::vector<std::string> out;
    const Json* v = memberOf(obj, key);
    if (v && v->is_array())
        for (const Json& e : *v)
            if (e.is_string())
                out.push_back(e.get<std::string>());
    return out;
}

// Calls f once for each object entry, in order; other entries are skipped without error.
template <class F>
void cadaObjeto(const Json& obj, const char* key, F&& f)
{
    const Json* v = memberOf(obj, key);
    if (v && v->is_array())
        for (const Json& e : *v)
            if (e.is_object())
                f(e);
}

// A version piece as a decimal integer; text that is no number (as "x" in "2.x") counts as 0.
long long pieza(const std::string& s)
{
    // The all-digit check runs before any arithmetic, so "x" in "2.x" and the empty piece of
    // "1..2" both count as 0.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return 0;
    long long n = 0;
    for (char c : s) {
        // Once n passes 2^50, further digits are dropped; the largest value reached is about ten
        // times that, well inside long long.
        if (n > (1LL << 50))
            break;  // beyond any real version number; keeps the arithmetic finite
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<std::string> piezas(const std::string& v)
{
    // Starts with one empty piece so back() is always valid; "" gives {""}, "1.2." gives
    // {"1","2",""}.
    std::vector<std::string> out(1);
    for (char c : v) {
        if (c == '.')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

struct Visto {
    std::string version;
    std::vector<std::string> anuncios;
};

Visto leerVisto(const SettingsStore& settings)
{
    // A missing, unparsable or non-object record leaves everything unseen.
    Visto v;
    const auto raw = settings.get(SEEN_KEY);
    if (!raw)
        return v;
    const Json doc = parseJson(*raw);
    if (!doc.is_object())
        return v;
    if (const Json* s = memberOf(doc, "version"); s && s->is_string())
        v.version = s->get<std::string>();
    v.anuncios = textos(doc, "anuncios");
    return v;
}

}  // namespace

std::optional<Feed> leerFeed(const Json& doc)
{
    const Json* latest = memberOf(doc, "latestVersion");
    if (!latest || !latest->is_string())
        return std::nullopt;
    Feed f;
    f.latestVersion = latest->get<std::string>();
    f.downloadUrl = memberText(doc, "downloadUrl");
    f.fecha = memberText(doc, "fecha");
    cadaObjeto(doc, "anuncios", [&](const Json& e) {
        f.anuncios.push_back({memberText(e, "id"), memberText(e, "tipo"), memberText(e, "titulo"),
            memberText(e, "cuerpo"), memberText(e, "fecha")});
    });
    cadaObjeto(doc, "changelog", [&](const Json& e) {
        f.changelog.push_back({memberText(e, "version"), memberText(e, "fecha"), textos(e, "cambios")});
    });
    cadaObjeto(doc, "roadmap", [&](const Json& e) {
        f.roadmap.push_back({memberText(e, "titulo"), memberText(e, "estado")});
    });
    return f;
}

std::optional<Feed> leerFeed(const std::string& text)
{
    const Json doc = parseJson(text);
    if (!doc.is_object())
        return std::nullopt;
    return leerFeed(doc);
}

int compararVersiones(const std::string& a, const std::string& b)
{
    const std::vector<std::string> pa = piezas(a), pb = piezas(b);
    // The shorter version is padded with zeros: "1.2" equals "1.2.0", and "1.10" beats "1.9"
    // because 10 > 9.
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const long long x = i < pa.size() ? pieza(pa[i]) : 0;
        const long long y = i < pb.size() ? pieza(pb[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool hayNovedades(const Feed& feed, const std::string& actual, const SettingsStore& settings)
{
    const Visto visto = leerVisto(settings);
    // The seen version is compared as exact text, so a seen "1.2.0" does not hide an offered
    // "1.2".
    if (esMasNueva(feed.latestVersion, actual) && feed.latestVersion != visto.version)
        return true;
    // Any announcement whose id is missing from the seen list counts as new.
    return std::any_of(feed.anuncios.begin(), feed.anuncios.end(), [&](const Anuncio& a) {
        return std::find(visto.anuncios.begin(), visto.anuncios.end(), a.id) == visto.anuncios.end();
    });
}

void marcarVisto(const Feed& feed, SettingsStore& settings)
{
    // The record is replaced, not merged: ids seen earlier but no longer in the feed are dropped.
    Json ids = Json::array();
    for (const Anuncio& a : feed.anuncios)
        ids.push_back(a.id);
    settings.set(SEEN_KEY, Json{{"version", feed.latestVersion}, {"anuncios", std::move(ids)}}.dump());
}

Etiqueta etiquetaAnuncio(const std::string& tipo)
{
    // Matching is exact and case-sensitive; any other kind falls to the information label.
    if (tipo == "promo")
        return {"Promoción", "#0d7a3a", "#eaf7ee"};
    if (tipo == "importante")
        return {"Importante", "#b91c1c", "#fdeaea"};
    return {"Información", "#0066c0", "#e6f1fb"};
}

Etiqueta etiquetaEstado(const std::string& estado)
{
    if (estado == "en progreso")
        return {"En progreso", "#b45309", "#fef3c7"};
    if (estado == "listo")
        return {"Listo", "#0d7a3a", "#eaf7ee"};
    return {"Planeado", "#64748b", "#eef1f5"};
}

std::optional<std::string> versionActualizada(const std::string& actual, SettingsStore& settings)
{
    const std::optional<std::string> anterior = settings.get(LAST_VERSION_KEY);
    // The running version is stored before the comparison, so a rise is announced once; a first
    // run, an empty stored value or a downgrade answers nothing.
    settings.set(LAST_VERSION_KEY, actual);
    if (anterior && !anterior->empty() && esMasNueva(actual, *anterior))
        return actual;
    return std::nullopt;
}

const Version* entradaDe(const Feed& feed, const std::string& version)
{
    // Returns the first exact match, pointing into feed.changelog; it stays valid only while that
    // feed lives unchanged.
    for (const Version& v : feed.changelog)
        if (v.version == version)
            return &v;
    return nullptr;
}

int Progreso::fragmento(long long bytes)
{
    // Zero or negative chunk lengths are ignored.
    if (bytes > 0)
        m_recibido += bytes;
    return porcentaje();
}

int Progreso::porcentaje() const
{
    // The end event wins over any count, even with an unknown total.
    if (m_fin)
        return 100;
    if (m_total <= 0)
        return 0;
    // For example, 1500 of 4000 bytes gives round(37.5) = 38; more bytes than the total are capped
    // at 100.
    const double p = std::round(static_cast<double>(m_recibido) * 100.0 / static_cast<double>(m_total));
    return static_cast<int>(std::min(100.0, p));
}

}  // namespace cx::news
