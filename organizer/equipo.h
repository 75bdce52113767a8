#pragma once
// The office's professionals, to whom project tasks are assigned: "equipo.json" in the data
// folder, a JSON list of { id, nombre, email, color } shared with colleagues like the projects.
//
// The list on screen is never what gets written: every change (a member added or removed, one
// field edited) is kept as an operation and, a moment after the last one, applied to the file as
// it is then read and the whole result written back. So a colleague's member added meanwhile
// survives, and typing a name writes once, not at every key. A file that exists but does not
// read or holds no list is never written over; a failed write keeps the changes pending (and on
// screen) with the reason, and the next change or `escribirAhora` tries again.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/services.h"
#include "data_folder.h"
#include "proyecto.h"

namespace cx::organizer {

inline constexpr const char* ARCHIVO_EQUIPO = "equipo.json";
// Taken in turn by the number of members already there.
inline constexpr std::array<const char*, 8> COLORES_MIEMBRO{
    "#0080e0", "#8b5cf6", "#10b981", "#f59e0b", "#ef4444", "#06b6d4", "#ec4899", "#0d7a3a"};
// How long after the last change the file is written.
inline constexpr int ESPERA_EQUIPO_MS = 600;

using Miembro = Json;

// "m_" + time in ms in base 36 + "_" + a random 0–99999 in base 36.
std::string nuevoIdMiembro(std::int64_t ms, std::mt19937_64& rnd);
const char* colorNuevoMiembro(std::size_t existentes);
// Name, else e-mail, else "?", split at spaces, "@" and "."; first letters of the first two
// pieces, upper-cased.
std::string inicialesMiembro(const Miembro& m);
// Name, else e-mail, else "(sin nombre)".
std::string nombreMiembro(const Miembro& m);

struct LecturaEquipo {
    Json miembros = Json::array();  // empty when missing or unreadable
    std::string error;              // the file exists but cannot be used: it is then never written
};
LecturaEquipo leerEquipo(const DataFolder& folder);

class Equipo {
public:
    // `alCambiar` runs after every change of what `miembros()` or `error()` returns.
    Equipo(DataFolder& folder, Scheduler& scheduler, std::function<void()> alCambiar = {});
    ~Equipo();
    Equipo(const Equipo&) = delete;
    Equipo& operator=(const Equipo&) = delete;

    // Reads the file again; changes not yet written stay on top of it.
    void leer();
    // The file as last read or written, with the pending changes applied.
    const Json& miembros() const { return m_vista; }
    // The reason the last read or write failed; empty when it went well.
    const std::string& error() const { return m_error; }
    bool hayPendientes() const { return !m_ops.empty(); }

    // A member with empty name and e-mail and the colour of the members shown; its id.
    std::string agregar(std::int64_t ms, std::mt19937_64& rnd);
    void quitar(const std::string& id);
    // `nombre`, `email` or `color` of a member.
    void poner(const std::string& id, const std::string& campo, const std::string& valor);

    // Read-modify-write of the pending changes now (leaving the screen, changing folders).
    Result<std::monostate> escribirAhora();

private:
    struct Op {
        enum class Tipo { Agregar, Quitar, Poner } tipo;
        std::string id, campo, valor;
        Miembro miembro;
    };
    static void aplicar(Json& lista, const Op& op);
    void cambio(Op op);
    void rehacerVista();
    void avisar();

    DataFolder& m_folder;
    Scheduler& m_scheduler;
    std::function<void()> m_alCambiar;
    Json m_archivo = Json::array(), m_vista = Json::array();
    std::vector<Op> m_ops;
    std::string m_error;
    Scheduler::TimerId m_timer = 0;
};

// ── the tasks of every project by assignee ──

struct TareaEquipo {
    Json tarea;
    std::string proyectoId, proyectoNombre;
};
struct ColumnaEquipo {
    Json miembro;  // null: "Sin asignar"
    std::vector<TareaEquipo> tareas;
};
// One column per member in list order, then "Sin asignar" when some task has no assignee or one
// who is no longer a member.
std::vector<ColumnaEquipo> tareasPorResponsable(const Lista& lista, const Json& miembros);
std::size_t totalTareas(const Lista& lista);

}  // namespace cx::organizer
