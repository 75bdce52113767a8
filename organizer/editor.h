#pragma once
// The project editor's working copy and the texts the board and the editor show, without the
// widgets. Nothing reaches the stored record before "Guardar"; a copy with changes is never
// dropped by a click outside the dialog: the editor asks first (`hayCambios`).
#include <random>
#include <string>
#include <vector>

#include "common/result.h"
#include "presencia.h"
#include "proyecto.h"

namespace cx::organizer {

inline constexpr const char* MSG_SIN_NOMBRE = "Póngale un nombre al proyecto.";
inline constexpr const char* MSG_DESCARTAR = "Este proyecto tiene cambios sin guardar. ¿Descartarlos?";

class EditorProyecto {
public:
    explicit EditorProyecto(Proyecto registro);

    // The record as it was when the editor opened (the base of the merge on saving).
    const Proyecto& base() const { return m_base; }
    const Proyecto& copia() const { return m_copia; }
    void poner(const std::string& campo, const std::string& valor);  // an empty optional member is removed
    bool hayCambios() const { return m_copia != m_base; }

    // The trimmed text as a new item not done; blank text adds nothing.
    bool agregarItem(const std::string& texto);
    void alternarItem(std::size_t i);
    void quitarItem(std::size_t i);
    Json& agregarTarea(std::int64_t ms, std::mt19937_64& rnd);
    void quitarTarea(std::size_t i);
    // A task's `texto`, `estado`, `responsableId` or `fecha`; an empty assignee or date is removed.
    void ponerEnTarea(std::size_t i, const std::string& campo, const std::string& valor);
    // Appends a path not yet linked; false when it already was.
    bool vincularArchivo(const std::string& ruta);
    void quitarArchivo(std::size_t i);

    // "(done/total)" of the checklist and of the tasks in state "hecha".
    std::string conteoChecklist() const;
    std::string conteoTareas() const;

    // What "Guardar" stores: refused without a name; a state changed since the editor opened
    // adds one history entry with the author.
    Result<Proyecto> paraGuardar(const std::string& autor, std::int64_t nowMs) const;

private:
    Json& lista(const char* campo);
    Proyecto m_base, m_copia;
};

// Last component of a path, split at either slash.
std::string nombreArchivo(const std::string& ruta);
// ¿Eliminar "Casa"? — or ¿Eliminar este proyecto? without a name.
std::string preguntaEliminar(const Proyecto& p);
std::string mensajeNoGuardado(const std::string& error);
std::string mensajeArchivoFaltante(const std::string& ruta);

// Board: the records of each state in list order, in the states' order.
std::vector<Lista> columnas(const Lista& lista);
// "05 dic (3d)", or "sin fecha" without a delivery date.
std::string chipFecha(const Proyecto& p, const Clock& clock);
// "trabajando ahora" for one colleague, else "2 trabajando".
std::string textoTrabajando(std::size_t n);
// "Trabajando ahora: Ana, Luis" / "Viendo ahora: …".
std::string nombresDe(const std::string& prefijo, const std::vector<Presencia>& ps);
// "En línea: Ana (en Edificio Sur), Luis".
std::string tooltipEnLinea(const std::vector<Presencia>& ps);

}  // namespace cx::organizer
