/*
 * Keeps the office's member list as the copy of the file last read plus a queue of pending
 * operations. The list on screen is rebuilt by replaying that queue over the file copy. Each add,
 * remove or field edit becomes one operation, applied to the view at once. A scheduler timer,
 * restarted on every change, later calls escribirAhora, which rereads the file, replays the queue
 * on what it finds and writes the result, clearing the queue only after a successful write. The
 * other functions derive member ids, colours, initials and display names, and group every
 * project's tasks by assignee.
 */
#include "equipo.h"

#include <algorithm>
#include <cctype>

#include "common/json_read.h"

namespace cx::organizer {

namespace {

std::string textoEquipo(const Json& lista)
{
    // Two-space indentation; invalid UTF-8 is replaced rather than thrown on, so one bad byte in a
    // name does not stop the write.
    return lista.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json::iterator buscar(Json& lista, const std::string& id)
{
    // Finds the first member whose id text equals the given id; with duplicate ids only the first
    // is ever changed or removed.
    return std::find_if(lista.begin(), lista.end(), [&](const Json& m) { return memberText(m, "id") == id; });
}

}  // namespace

std::string nuevoIdMiembro(std::int64_t ms, std::mt19937_64& rnd)
{
    return "m_" + base36(std::uint64_t(ms)) + "_" + base36(std::uniform_int_distribution<std::uint64_t>(0, 99999)(rnd));
}

const char* colorNuevoMiembro(std::size_t existentes)
{
    // Cycles through the eight colours by count. Example: with 9 members already there, the new
    // one takes index 1, the second colour.
    return COLORES_MIEMBRO[existentes % COLORES_MIEMBRO.size()];
}

std::string inicialesMiembro(const Miembro& m)
{
    std::string fuente = memberText(m, "nombre");
    if (fuente.empty())
        fuente = memberText(m, "email");
    if (fuente.empty())
        return "?";
    // The first character of each piece, whole (a name may start with "Á").
    std::vector<std::string> iniciales;
    bool enPieza = false;
    for (std::size_t i = 0; i < fuente.size() && iniciales.size() < 2;) {
        const unsigned char c = static_cast<unsigned char>(fuente[i]);
        const bool separador = std::isspace(c) || c == '@' || c == '.';
        // Length of the UTF-8 sequence from its lead byte, so a multibyte first letter is copied
        // whole. The min clamp stops a truncated sequence at the end from reading past the string.
        std::size_t largo = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        largo = std::min(largo, fuente.size() - i);
        if (separador) {
            enPieza = false;
        } else if (!enPieza) {
            enPieza = true;
            iniciales.push_back(fuente.substr(i, largo));
        }
        i += largo;
    }
    if (iniciales.empty())
        return "?";
    std::string r;
    for (std::string s : iniciales) {
        // Single-byte initials go through toupper. Two-byte ones change only when they start with
        // 0xC3, and longer sequences are kept as read.
        if (s.size() == 1)
            s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
        else if (s.size() == 2 && static_cast<unsigned char>(s[0]) == 0xC3) {
            const unsigned char b = static_cast<unsigned char>(s[1]);
            if (b >= 0xA0 && b <= 0xBE && b != 0xB7)  // á é í ó ú ñ … → Á É Í Ó Ú Ñ …
                s[1] = char(b - 0x20);
        }
        r += s;
    }
    return r;
}

std::string nombreMiembro(const Miembro& m)
{
    if (std::string n = memberText(m, "nombre"); !n.empty())
        return n;
    if (std::string e = memberText(m, "email"); !e.empty())
        return e;
    return "(sin nombre)";
}

LecturaEquipo leerEquipo(const DataFolder& folder)
{
    LecturaEquipo l;
    const FileRead r = folder.read(ARCHIVO_EQUIPO);
    // A missing file is not an error: the result is an empty list with no error, so the first
    // write creates the file.
    if (r.state == FileRead::State::Missing)
        return l;
    if (r.state == FileRead::State::Unreadable) {
        l.error = "No se pudo leer «" + std::string(ARCHIVO_EQUIPO) + "» (" + r.error
            + "). El archivo no se modificará hasta que se pueda leer.";
        return l;
    }
    // Anything that does not come out as an array sets the error, and that error keeps
    // escribirAhora from writing over the file.
    const Json v = parseJson(r.text);
    if (v.is_array()) {
        l.miembros = v;
        return l;
    }
    l.error = "«" + std::string(ARCHIVO_EQUIPO)
        + "» no contiene una lista de profesionales; no se modificará. Recupere una versión anterior desde el "
          "historial de versiones de Drive u OneDrive.";
    return l;
}

Equipo::Equipo(DataFolder& folder, Scheduler& scheduler, std::function<void()> alCambiar)
    : m_folder(folder), m_scheduler(scheduler), m_alCambiar(std::move(alCambiar))
{
}

Equipo::~Equipo()
{
    // Cancels the pending write so its callback, which captures this, cannot run after
    // destruction. Pending changes are not written here.
    if (m_timer)
        m_scheduler.cancel(m_timer);
}

void Equipo::leer()
{
    // The pending queue is kept, and rehacerVista replays it on the new contents.
    LecturaEquipo l = leerEquipo(m_folder);
    m_archivo = std::move(l.miembros);
    m_error = std::move(l.error);
    rehacerVista();
    avisar();
}

void Equipo::aplicar(Json& lista, const Op& op)
{
    switch (op.tipo) {
    case Op::Tipo::Agregar:
        // Skipped when the id is already present, so replaying the queue on a file that already
        // holds the member does not duplicate it.
        if (buscar(lista, op.id) == lista.end())
            lista.push_back(op.miembro);
        break;
    case Op::Tipo::Quitar:
        // Removing an id that is no longer in the list does nothing.
        if (auto it = buscar(lista, op.id); it != lista.end())
            lista.erase(it);
        break;
    case Op::Tipo::Poner:
        // A member a colleague removed meanwhile stays removed.
        if (auto it = buscar(lista, op.id); it != lista.end() && it->is_object())
            (*it)[op.campo] = op.valor;
        break;
    }
}

void Equipo::rehacerVista()
{
    m_vista = m_archivo;
    for (const Op& op : m_ops)
        aplicar(m_vista, op);
}

void Equipo::avisar()
{
    if (m_alCambiar)
        m_alCambiar();
}

void Equipo::cambio(Op op)
{
    // Keystrokes in one field are one change: only the last value is written.
    if (op.tipo == Op::Tipo::Poner && !m_ops.empty()) {
        Op& ultima = m_ops.back();
        // Only consecutive edits to the same id and field collapse; an edit to another field in
        // between keeps both.
        if (ultima.tipo == Op::Tipo::Poner && ultima.id == op.id && ultima.campo == op.campo)
            m_ops.pop_back();
    }
    aplicar(m_vista, op);
    m_ops.push_back(std::move(op));
    if (m_timer)
        m_scheduler.cancel(m_timer);
    // Every change restarts the wait, so the file is written once the user pauses for 600 ms. The
    // callback clears the id first, so escribirAhora does not cancel a timer that has already
    // fired.
    m_timer = m_scheduler.schedule(ESPERA_EQUIPO_MS, [this] {
        m_timer = 0;
        escribirAhora();
    });
    avisar();
}

std::string Equipo::agregar(std::int64_t ms, std::mt19937_64& rnd)
{
    Miembro m = Json::object();
    m["id"] = nuevoIdMiembro(ms, rnd);
    m["nombre"] = "";
    m["email"] = "";
    // The colour is chosen by the size of the view, which counts members still pending.
    m["color"] = colorNuevoMiembro(m_vista.size());
    const std::string id = m["id"];
    cambio({Op::Tipo::Agregar, id, {}, {}, std::move(m)});
    return id;
}

void Equipo::quitar(const std::string& id)
{
    cambio({Op::Tipo::Quitar, id, {}, {}, {}});
}

void Equipo::poner(const std::string& id, const std::string& campo, const std::string& valor)
{
    cambio({Op::Tipo::Poner, id, campo, valor, {}});
}

Result<std::monostate> Equipo::escribirAhora()
{
    // Cancels a pending timer, so an explicit call is not followed by a second write of the same
    // changes.
    if (m_timer) {
        m_scheduler.cancel(m_timer);
        m_timer = 0;
    }
    if (m_ops.empty())
        return Result<std::monostate>::success({});
    // Rereads the file right before writing, so colleagues' changes since the last read are kept.
    // An unreadable or non-list file skips the write and reports its error.
    LecturaEquipo l = leerEquipo(m_folder);
    if (l.error.empty()) {
        Json lista = std::move(l.miembros);
        for (const Op& op : m_ops)
            aplicar(lista, op);
        if (auto w = m_folder.write(ARCHIVO_EQUIPO, textoEquipo(lista)); w) {
            // The queue is cleared only after the write succeeded; the written list then becomes
            // the file copy and the view is rebuilt from it.
            m_ops.clear();
            m_archivo = std::move(lista);
            m_error.clear();
            rehacerVista();
            avisar();
            return w;
        } else {
            l.error = "No se pudo guardar el equipo: " + w.error();
        }
    }
    // The changes stay pending and on screen; the next change tries again.
    m_error = l.error;
    avisar();
    return Result<std::monostate>::failure(m_error);
}

std::vector<ColumnaEquipo> tareasPorResponsable(const Lista& lista, const Json& miembros)
{
    std::vector<ColumnaEquipo> columnas;
    for (const Json& m : miembros)
        columnas.push_back({m, {}});
    // A null member marks the unassigned column, which is appended only when it receives tasks.
    ColumnaEquipo sinAsignar{Json(), {}};
    for (const Proyecto& p : lista) {
        const Json* tareas = memberOf(p, "tareas");
        if (!tareas || !tareas->is_array())
            continue;
        for (const Json& t : *tareas) {
            TareaEquipo te{t, idDe(p), texto(p, "nombre")};
            const std::string resp = memberText(t, "responsableId");
            // An empty responsableId never matches, even a member with an empty id. An id of no
            // current member also lands in the unassigned column.
            auto col = std::find_if(columnas.begin(), columnas.end(),
                [&](const ColumnaEquipo& c) { return !resp.empty() && memberText(c.miembro, "id") == resp; });
            (col != columnas.end() ? col->tareas : sinAsignar.tareas).push_back(std::move(te));
        }
    }
    if (!sinAsignar.tareas.empty())
        columnas.push_back(std::move(sinAsignar));
    return columnas;
}

std::size_t totalTareas(const Lista& lista)
{
    std::size_t n = 0;
    for (const Proyecto& p : lista)
        if (const Json* t = memberOf(p, "tareas"); t && t->is_array())
            n += t->size();
    return n;
}

}  // namespace cx::organizer
