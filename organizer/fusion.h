#pragma once
// How versions of one project are put together so that nothing a user saved is lost.
//
// Every record this program writes carries two members of its own beside the usual ones:
// `_sellos` (member or list item → the logical time of its last change) and `_quitados`
// (list item → when it was taken out). Older copies of the program read and keep them as any
// other member. With them, two versions of a record that a synchronisation service left side by
// side ("proyectos (1).json") merge member by member: the later change of each member wins,
// tasks, checklist items and linked files are kept item by item, and the history is the union
// of both. The merge is the same whichever version comes first, so every computer ends with
// the same list.
//
// The editor saves a three-way merge instead: what it opened, what the user has now and what
// the file holds now; members the user did not touch take the file's value, and a member both
// changed differently is a conflict the user decides.
#include <functional>
#include <string>
#include <vector>

#include "proyecto.h"

namespace cx::organizer {

inline constexpr const char* SELLOS = "_sellos";
inline constexpr const char* QUITADOS = "_quitados";

// Label of a member as the editor names it ("Cliente", "Fecha de entrega", …).
std::string etiquetaCampo(const std::string& campo);

// Two versions of the same record (same `id`), with no common ancestor known.
Proyecto fusionarVersiones(const Proyecto& a, const Proyecto& b);
// Two lists: records by `id`, each merged as above; entries that are no record are kept once.
Lista fusionarListas(const Lista& a, const Lista& b);
// Newest created first, then by `id`: the order every write leaves the file in.
void ordenCanonico(Lista& lista);

// Stamps in `next` every member and item that differs from `prev` (null for a new record) and
// sets `updatedAt`. A stamp is never below one already in the record, so a change made on top
// of a version always wins over it, whatever the computers' clocks say.
void sellar(const Json& prev, Proyecto& next, std::int64_t nowMs);

struct Conflicto {
    std::string clave;     // member name, or "tareas/<id>" / "checklist/<texto>"
    std::string etiqueta;  // "Cliente", "Tarea «Memoria AP»"
    Json mio, suyo;        // null for absent
};
// true keeps the user's value, false the colleague's.
using Resolver = std::function<bool(const Conflicto&)>;

// base: the record as the editor opened it; mio: the editor's copy; actual: the file's version.
Proyecto fusionarEdicion(const Proyecto& base, const Proyecto& mio, const Proyecto& actual, const Resolver& resolver);
// The conflicts such a save would ask about, in the editor's order.
std::vector<Conflicto> conflictosDeEdicion(const Proyecto& base, const Proyecto& mio, const Proyecto& actual);

}  // namespace cx::organizer
