#pragma once
// A design project of the organizer: one JSON object in "proyectos.json", kept as the object it
// was read as, so members this version does not know travel on untouched. The states, their
// colours, the date rules for overdue and upcoming deliveries and the sample projects.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/services.h"

namespace cx::organizer {

using Proyecto = Json;
using Lista = std::vector<Proyecto>;

struct Estado {
    const char* nombre;
    const char* color;
};
// In their fixed order: the board's columns and the measure of progress.
inline constexpr std::array<Estado, 7> ESTADOS{{
    {"Por iniciar", "#64748b"},
    {"En diseño", "#0080e0"},
    {"En revisión interna", "#0ea5e9"},
    {"Ingresado a revisión", "#8b5cf6"},
    {"Con observaciones", "#f59e0b"},
    {"Aprobado", "#10b981"},
    {"Entregado", "#0d7a3a"},
}};
inline constexpr const char* APROBADO = "Aprobado";
inline constexpr const char* ENTREGADO = "Entregado";
inline constexpr std::array<const char*, 6> TIPOS{"Vivienda", "Edificio", "Loteo", "Comercial", "Industrial", "Otro"};
inline constexpr std::array<const char*, 3> PRIORIDADES{"alta", "media", "baja"};
const char* colorPrioridad(const std::string& prioridad);  // "media"'s colour for an unknown one
const char* colorEstado(const std::string& estado);        // grey for an unknown one
int posicionEstado(const std::string& estado);             // -1 for an unknown one

struct EstadoTarea {
    const char* clave;
    const char* etiqueta;
    const char* color;
};
inline constexpr std::array<EstadoTarea, 3> ESTADOS_TAREA{{
    {"pendiente", "Pendiente", "#64748b"},
    {"en_proceso", "En proceso", "#f59e0b"},
    {"hecha", "Hecha", "#10b981"},
}};

// ── time ──

// "2025-12-15T10:35:25.000Z", as the records store every date-time.
std::string isoDesdeMs(std::int64_t ms);
// Milliseconds of such a text (with or without milliseconds, "Z" or "±hh:mm"); none when unreadable.
std::optional<std::int64_t> msDesdeIso(const std::string& iso);
// Day number (days since 1970-01-01) of a date text "aaaa-mm-dd"; none when it is not a real date.
std::optional<std::int64_t> diaDeFecha(const std::string& fecha);
std::string fechaDeDia(std::int64_t dia);
// Today's day number in the local time zone of the clock.
std::int64_t diaDeHoy(const Clock& clock);
std::string fechaHoyMas(const Clock& clock, int dias);  // the local date n days from today

// ── records ──

// "p_" + time in ms in base 36 + "_" + a random 0–999999 in base 36; tasks "t_…" with 0–99999.
std::string nuevoIdProyecto(std::int64_t ms, std::mt19937_64& rnd);
std::string nuevoIdTarea(std::int64_t ms, std::mt19937_64& rnd);
std::string base36(std::uint64_t n);

// A new record, not stored until saved; `extra` members (the calendar's `fechaEntrega`) win.
Proyecto nuevoProyecto(std::int64_t ms, std::mt19937_64& rnd, const Json& extra = Json::object());
Json nuevaTarea(std::int64_t ms, std::mt19937_64& rnd);
// { fecha, texto, autor } as history entries are written.
Json entradaHistorial(std::int64_t ms, const std::string& texto, const std::string& autor = {});

std::string texto(const Proyecto& p, const char* campo);  // a text member, "" otherwise
std::string idDe(const Proyecto& p);
bool esProyecto(const Json& v);  // an object with a non-empty text `id`

// ── date rules ──

// Whole days from today to the date; none for an empty or invalid date.
std::optional<int> diasHasta(const std::string& fecha, const Clock& clock);
// "—" for empty; the text itself when it is no date; else "05 dic".
std::string fechaCorta(const std::string& fecha);
// Due before today and neither delivered nor approved.
bool vencido(const Proyecto& p, const Clock& clock);
// Due within 0–7 days and not delivered (an approved project with a near date is upcoming).
bool proximo(const Proyecto& p, const Clock& clock);
struct Alertas {
    Lista vencidos, proximos;
    int total() const { return int(vencidos.size() + proximos.size()); }
};
Alertas alertas(const Lista& lista, const Clock& clock);
double progreso(const Proyecto& p);  // state position / 6

// Count "#" sorted "id:updatedAt" joined by "|": two loads with the same one are unchanged.
std::string firma(const Lista& lista);

// The four projects a first local use starts with, dated around today.
Lista proyectosDeMuestra(const Clock& clock);

// Up to two initials from the first letters of words split at spaces and dots.
std::string inicialesResponsable(const std::string& responsable);

}  // namespace cx::organizer
