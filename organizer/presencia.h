#pragma once
// Who else is working in the shared folder, colleagues' state changes, and the status badge.
// With a shared data folder each computer rewrites a small file in "presencia" every 25 s;
// a file written within the last 70 s counts as someone online.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/services.h"
#include "data_folder.h"
#include "proyecto.h"

namespace cx::organizer {

inline constexpr const char* CARPETA_PRESENCIA = "presencia";
inline constexpr std::int64_t VENTANA_PRESENCIA_MS = 70'000;
inline constexpr int PRESENCIA_CADA_MS = 25'000;
inline constexpr int SONDEO_CADA_MS = 5'000;
inline constexpr const char* PRESENCIA_ID_KEY = "cx_presencia_id";
inline constexpr const char* DATOS_DIR_KEY = "cx_datos_dir";
inline constexpr std::array<const char*, 8> COLORES_PRESENCIA{
    "#0080e0", "#8b5cf6", "#10b981", "#f59e0b", "#ef4444", "#06b6d4", "#ec4899", "#0d7a3a"};

struct Presencia {
    std::string id, nombre, email, color;
    std::string proyectoId, proyectoNombre;  // empty: no project open
    std::int64_t ts = 0;
};

// This computer's presence id: generated once ("pc_" + 16 hex digits) and kept in the settings,
// so that two computers never share one.
std::string idPresencia(SettingsStore& settings, std::mt19937_64& rnd);
// The name shown to colleagues: the profile name, else its e-mail, else "Profesional".
std::string nombrePresencia(const std::string& nombre, const std::string& email);
// h = h·31 + c over the UTF-16 units of id + (e-mail, else name), wrapped to 32 bits; |h| mod 8
// taken in 64 bits, so the most negative hash picks a colour too.
std::string colorPresencia(const std::string& id, const std::string& email, const std::string& nombre);

Json presenciaJson(const Presencia& p);
// Written whole; failures are not the user's concern.
void escribirPresencia(DataFolder& folder, const Presencia& p);
// Others online at `nowMs`, without my own file; unreadable files are skipped.
std::vector<Presencia> leerPresencias(const DataFolder& folder, const std::string& miId, std::int64_t nowMs);
void quitarPresencia(DataFolder& folder, const std::string& miId);
// Those who have this project open.
std::vector<Presencia> enProyecto(const std::vector<Presencia>& otros, const std::string& proyectoId);
// Upper-cased first letter of the name, "?" when empty.
std::string inicialAvatar(const std::string& nombre);

// ── colleagues' state changes ──

struct Aviso {
    std::string autor, proyecto, estado;
    std::int64_t ms = 0;
};
// History entries "Estado → X" by someone else, dated after `desdeMs`; newest first. Moves
// `desdeMs` to the latest of them, so the same entry never gives a second notice.
std::vector<Aviso> avisosNuevos(const Lista& lista, const std::string& miAutor, std::int64_t& desdeMs);
// New notices go in front; at most 6 are kept.
void sumarAvisos(std::vector<Aviso>& mostrados, const std::vector<Aviso>& nuevos);
inline constexpr int AVISOS_MAX = 6;
inline constexpr int AVISOS_DURAN_MS = 12'000;

// ── status badge ──

enum class EstadoSync { Local, Sincronizando, Sincronizado };
// "ahora", "hace 12 s", "hace 3 min", "hace 2 h".
std::string edadRevision(std::int64_t nowMs, std::int64_t ultimaMs);
std::string textoEstadoSync(EstadoSync e, std::int64_t nowMs, std::int64_t ultimaMs);
std::string tooltipEstadoSync(EstadoSync e);

}  // namespace cx::organizer
