/*
 * Holds the project editor's state as two JSON copies of one record: the base as it was opened and
 * a working copy that every setter edits, so comparing the two tells whether anything changed.
 * Setters for top-level members, checklist items, tasks and linked files all go through one helper
 * that first makes the named member an array. paraGuardar turns the working copy into the record
 * to store. It refuses a blank name and puts a history entry first when the state differs from the
 * base. The free functions build the board columns and the Spanish texts shown on the board and in
 * dialogs.
 */
#include "editor.h"

#include "common/json_read.h"

namespace cx::organizer {

namespace {

// Returns the text between the first and the last character that is not a space, tab, CR or LF. An
// empty or all-blank string gives an empty result. Example: "  Casa \n" becomes "Casa".
std::string recortar(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Members the record always has; the rest disappear when emptied, as the file writes them.
bool obligatorio(const std::string& campo)
{
    return campo == "nombre" || campo == "cliente" || campo == "ubicacion" || campo == "tipo" || campo == "estado"
        || campo == "prioridad";
}

}  // namespace

EditorProyecto::EditorProyecto(Proyecto registro) : m_base(registro), m_copia(std::move(registro))
{
}

void EditorProyecto::poner(const std::string& campo, const std::string& valor)
{
    // An optional field the base lacked is erased again when cleared, so typing and then deleting
    // can bring the copy back to equal the base, and hayCambios then returns false. A field the
    // base had is kept as an empty string.
    if (valor.empty() && !obligatorio(campo) && !m_base.contains(campo))
        m_copia.erase(campo);
    else
        m_copia[campo] = valor;
}

Json& EditorProyecto::lista(const char* campo)
{
    // A missing member, or one of any other type, is replaced by an empty array. Later push_back
    // and erase calls then always work on an array, at the cost of discarding a non-array value
    // stored there.
    if (!m_copia.contains(campo) || !m_copia[campo].is_array())
        m_copia[campo] = Json::array();
    return m_copia[campo];
}

bool EditorProyecto::agregarItem(const std::string& texto)
{
    const std::string t = recortar(texto);
    if (t.empty())
        return false;
    // No duplicate check is made, so an item whose text is already in the list is appended again.
    lista("checklist").push_back({{"texto", t}, {"hecho", false}});
    return true;
}

void EditorProyecto::alternarItem(std::size_t i)
{
    Json& l = lista("checklist");
    // An out-of-range index or a non-object entry is ignored. The new value is true unless hecho
    // is currently the boolean true, so a missing or non-boolean hecho becomes true.
    if (i < l.size() && l[i].is_object())
        l[i]["hecho"] = !(l[i].contains("hecho") && l[i]["hecho"].is_boolean() && l[i]["hecho"].get<bool>());
}

void EditorProyecto::quitarItem(std::size_t i)
{
    Json& l = lista("checklist");
    if (i < l.size())
        l.erase(i);
}

Json& EditorProyecto::agregarTarea(std::int64_t ms, std::mt19937_64& rnd)
{
    Json& l = lista("tareas");
    // The returned reference points into the array and should not be kept past the next change to
    // the task list.
    l.push_back(nuevaTarea(ms, rnd));
    return l.back();
}

void EditorProyecto::quitarTarea(std::size_t i)
{
    Json& l = lista("tareas");
    if (i < l.size())
        l.erase(i);
}

void EditorProyecto::ponerEnTarea(std::size_t i, const std::string& campo, const std::string& valor)
{
    Json& l = lista("tareas");
    if (i >= l.size() || !l[i].is_object())
        return;
    // Only the assignee and the date are removed when cleared; an emptied texto or estado stays as
    // an empty string.
    if (valor.empty() && (campo == "responsableId" || campo == "fecha"))
        l[i].erase(campo);
    else
        l[i][campo] = valor;
}

bool EditorProyecto::vincularArchivo(const std::string& ruta)
{
    Json& l = lista("archivos");
    // Compares each entry as a JSON string, exactly, so the same file written with another slash
    // style counts as a different path.
    for (const Json& a : l)
        if (a == ruta)
            return false;
    l.push_back(ruta);
    return true;
}

void EditorProyecto::quitarArchivo(std::size_t i)
{
    Json& l = lista("archivos");
    if (i < l.size())
        l.erase(i);
}

std::string EditorProyecto::conteoChecklist() const
{
    int hechos = 0, total = 0;
    // Reads without creating the member, unlike lista, so a record without a checklist gives
    // "(0/0)".
    if (const Json* l = memberOf(m_copia, "checklist"); l && l->is_array())
        for (const Json& i : *l) {
            ++total;
            // Only entries whose hecho equals the boolean true count as done. Example: three items
            // with one done give "(1/3)".
            hechos += i.is_object() && i.contains("hecho") && i["hecho"] == true;
        }
    return "(" + std::to_string(hechos) + "/" + std::to_string(total) + ")";
}

std::string EditorProyecto::conteoTareas() const
{
    int hechas = 0, total = 0;
    if (const Json* l = memberOf(m_copia, "tareas"); l && l->is_array())
        for (const Json& t : *l) {
            ++total;
            // Every entry adds to the total, while only those whose estado text is "hecha" add to
            // the done count.
            hechas += memberText(t, "estado") == "hecha";
        }
    return "(" + std::to_string(hechas) + "/" + std::to_string(total) + ")";
}

Result<Proyecto> EditorProyecto::paraGuardar(const std::string& autor, std::int64_t nowMs) const
{
    // The name is checked after trimming, so a name of only spaces is refused, while the stored
    // name keeps its spaces.
    if (recortar(texto(m_copia, "nombre")).empty())
        return Result<Proyecto>::failure(MSG_SIN_NOMBRE);
    Proyecto p = m_copia;
    const std::string estado = texto(p, "estado");
    // Compared with the state at opening, so changing the state and back before saving adds no
    // entry.
    if (estado != texto(m_base, "estado")) {
        Json h = p.contains("historial") && p["historial"].is_array() ? p["historial"] : Json::array();
        // Inserting at the front keeps the history newest first. A historial that is not an array
        // is replaced by a one-entry array.
        h.insert(h.begin(), entradaHistorial(nowMs, "Estado → " + estado, autor));
        p["historial"] = h;
    }
    return Result<Proyecto>::success(std::move(p));
}

std::string nombreArchivo(const std::string& ruta)
{
    // Example: "C:\docs/b.json" gives "b.json"; a path ending in a slash gives an empty name.
    const auto corte = ruta.find_last_of("/\\");
    return corte == std::string::npos ? ruta : ruta.substr(corte + 1);
}

std::string preguntaEliminar(const Proyecto& p)
{
    const std::string nombre = texto(p, "nombre");
    return "¿Eliminar " + (nombre.empty() ? std::string("este proyecto") : "\"" + nombre + "\"") + "?";
}

std::string mensajeNoGuardado(const std::string& error)
{
    return "No se pudo guardar el proyecto.\n\n" + error
        + "\n\nSi usa una carpeta compartida para los datos, revise que exista y tenga permiso de escritura "
          "(Proyectos → Equipo).";
}

std::string mensajeArchivoFaltante(const std::string& ruta)
{
    // The folder part is the path minus its last component, so it keeps its trailing slash.
    return "El archivo «" + nombreArchivo(ruta) + "» ya no existe en "
        + ruta.substr(0, ruta.size() - nombreArchivo(ruta).size())
        + ". Si lo movió o renombró, quite el vínculo y vuelva a vincularlo con «Vincular archivo .json».";
}

std::vector<Lista> columnas(const Lista& lista)
{
    // One column per entry of ESTADOS, in that order; a record whose state has a negative position
    // lands in no column.
    std::vector<Lista> out(ESTADOS.size());
    for (const Proyecto& p : lista)
        if (const int i = posicionEstado(texto(p, "estado")); i >= 0)
            out[std::size_t(i)].push_back(p);
    return out;
}

std::string chipFecha(const Proyecto& p, const Clock& clock)
{
    const std::string f = texto(p, "fechaEntrega");
    const auto d = diasHasta(f, clock);
    if (f.empty())
        return "sin fecha";
    // When diasHasta gives no value, only the short date is shown, without the day count.
    return fechaCorta(f) + (d ? " (" + std::to_string(*d) + "d)" : "");
}

std::string textoTrabajando(std::size_t n)
{
    // Zero gives "0 trabajando", not the singular text.
    return n == 1 ? "trabajando ahora" : std::to_string(n) + " trabajando";
}

std::string nombresDe(const std::string& prefijo, const std::vector<Presencia>& ps)
{
    std::string s = prefijo;
    for (std::size_t i = 0; i < ps.size(); ++i)
        s += (i ? ", " : "") + ps[i].nombre;
    return s;
}

std::string tooltipEnLinea(const std::vector<Presencia>& ps)
{
    std::string s = "En línea: ";
    for (std::size_t i = 0; i < ps.size(); ++i) {
        s += (i ? ", " : "") + ps[i].nombre;
        // Only a colleague with a project id gets the project name in parentheses.
        if (!ps[i].proyectoId.empty())
            s += " (en " + ps[i].proyectoNombre + ")";
    }
    return s;
}

}  // namespace cx::organizer
