#pragma once
// The projects file of the data folder and everything that keeps it whole when a
// synchronisation service shares the folder among colleagues:
// - every change is read-merge-write of the whole list, written aside and renamed;
// - a record deleted here is listed in "eliminados-proyectos.json" and stays deleted whatever
//   older copy of the list a colleague saves afterwards;
// - the side copies a service leaves when two computers wrote at once ("proyectos (1).json",
//   "proyectos-OFICINA.json", "proyectos.sync-conflict-….json") are merged record by record,
//   then removed;
// - a file that exists but cannot be read is never replaced: changes are refused until it reads.
#include <set>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/services.h"
#include "data_folder.h"
#include "fusion.h"
#include "proyecto.h"

namespace cx::organizer {

inline constexpr const char* ARCHIVO_PROYECTOS = "proyectos.json";
inline constexpr const char* ARCHIVO_ELIMINADOS = "eliminados-proyectos.json";

// A copy a synchronisation service left beside `archivo` ("proyectos.json"): the same stem
// followed by a space, "(", "-", "_" or "." and more, ending in ".json".
bool esCopiaEnConflicto(const std::string& nombre, const std::string& archivo);

// What the screen shows when the projects file cannot be read, with the way out.
std::string mensajeArchivoIlegible(const std::string& archivo, const std::string& motivo);
inline constexpr const char* MSG_PROYECTO_ELIMINADO =
    "Otra persona eliminó este proyecto mientras usted lo editaba; no se volvió a crear.";

class ProjectStore {
public:
    // `equipo`: the data folder is shared (sample projects are then never written into it).
    ProjectStore(DataFolder& folder, const Clock& clock, bool equipo);

    // The list, with side copies merged in and deletions honoured; a failure when the file
    // exists but cannot be read. The first use of a local folder writes the sample projects.
    Result<Lista> cargar();
    // Stores the whole record (replacing the stored one, or first when new).
    Result<Lista> guardar(const Proyecto& p);
    // The editor's save: `base` is the record as the editor opened it, `mio` the edited copy;
    // members the user did not change keep the file's current values.
    Result<Lista> guardarEdicion(const Proyecto& base, const Proyecto& mio, const Resolver& resolver);
    Result<Lista> eliminar(const std::string& id, const std::string& autor);
    // Writes nothing when the record is missing or already in that state (`escrito` false).
    Result<Lista> cambiarEstado(
        const std::string& id, const std::string& estado, const std::string& autor, bool* escrito = nullptr);
    bool muestrasEscritas() const { return m_muestras; }

private:
    struct Leido {
        Lista lista;
        std::string textoPrincipal;
        bool faltaPrincipal = false, faltaEliminados = false, habiaEliminados = false;
        Json eliminados = Json::array();
        std::set<std::string> idsEliminados;
        std::vector<std::string> copias, copiasEliminados;
    };
    Result<Leido> leer() const;
    Result<Lista> escribir(Leido& l, Lista lista);
    Result<std::monostate> escribirEliminados(Leido& l);

    // The last text read or written of each file and what it parsed to: polling every few
    // seconds re-reads a file that has mostly not changed.
    struct Cache {
        std::string texto;
        Json valor;
    };
    Result<Json> parsear(const FileRead& r, const std::string& archivo, Cache& cache) const;

    mutable Cache m_cacheProyectos, m_cacheEliminados;
    DataFolder& m_folder;
    const Clock& m_clock;
    bool m_equipo;
    bool m_muestras = false;
};

std::string textoLista(const Lista& lista);

}  // namespace cx::organizer
