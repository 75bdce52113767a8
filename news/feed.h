#pragma once
// The news feed: what the maker publishes about versions, announcements, planned work and the
// change history, and which of it this user has already seen. No Qt.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/services.h"

namespace cx::news {

struct Anuncio {
    std::string id;
    std::string tipo;  // "info", "promo" or "importante"; anything else is shown as "info"
    std::string titulo;
    std::string cuerpo;
    std::string fecha;
};

struct Version {
    std::string version;
    std::string fecha;
    std::vector<std::string> cambios;
};

struct Hito {
    std::string titulo;
    std::string estado;  // "planeado", "en progreso" or "listo"; anything else is "planeado"
};

struct Feed {
    std::string latestVersion;
    std::string downloadUrl;
    std::string fecha;
    std::vector<Anuncio> anuncios;
    std::vector<Version> changelog;  // newest first
    std::vector<Hito> roadmap;
};

// Settings keys.
inline constexpr const char* SEEN_KEY = "cx_updates_seen";
inline constexpr const char* LAST_VERSION_KEY = "cx_last_version";

// The platform's feed and the copy compiled into the program.
inline constexpr const char* FEED_PATH = "/api/calculadora/updates";

// A feed from its JSON text or object; none without a text `latestVersion` (then it is no
// feed). Missing lists are empty; list entries that are not objects are skipped.
std::optional<Feed> leerFeed(const Json& doc);
std::optional<Feed> leerFeed(const std::string& text);

// Dotted versions compared piece by piece as decimal integers (a piece that is no number counts
// as 0, a missing piece as 0): below, equal to or above 0.
int compararVersiones(const std::string& a, const std::string& b);
inline bool esMasNueva(const std::string& v, const std::string& actual)
{
    return compararVersiones(v, actual) > 0;
}

// Whether the feed holds something this user has not seen: a newer version than the running
// one that differs from the seen version, or an announcement not seen. An unreadable seen record
// counts as nothing seen.
bool hayNovedades(const Feed& feed, const std::string& actual, const SettingsStore& settings);
// Records the feed's version and announcements as seen.
void marcarVisto(const Feed& feed, SettingsStore& settings);

// How an announcement kind and a roadmap state are shown: label, text colour, background.
struct Etiqueta {
    const char* texto;
    const char* color;
    const char* fondo;
};
Etiqueta etiquetaAnuncio(const std::string& tipo);
Etiqueta etiquetaEstado(const std::string& estado);

// The "updated" notice after a version rise: stores the running version and, when a previous
// one existed and the running one is newer, answers the version to announce.
std::optional<std::string> versionActualizada(const std::string& actual, SettingsStore& settings);
// The change-history entry of a version, when the feed has one.
const Version* entradaDe(const Feed& feed, const std::string& version);

// Progress of a download, from the host's events: a started event with the total length (0
// when unknown), chunks, and the end. The percentage stays 0 while the total is unknown.
class Progreso {
public:
    void iniciado(long long total) { m_total = total > 0 ? total : 0, m_recibido = 0, m_fin = false; }
    // The percentage after a chunk: min(100, round(received × 100 / total)), 0 without a total.
    int fragmento(long long bytes);
    int terminado() { return m_fin = true, 100; }
    int porcentaje() const;

private:
    long long m_total = 0;
    long long m_recibido = 0;
    bool m_fin = false;
};

}  // namespace cx::news
