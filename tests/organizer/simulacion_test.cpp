// Four computers share the data folder through a synchronisation service that lags and, when
// two of them changed a file since they last agreed, keeps one version and sets the other
// aside as a conflict copy, as the common services do. Thousands of random edits later every
// computer must hold the same list, with every acknowledged edit in it and every deleted
// project still deleted.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "fake_services.h"
#include "memory_folder.h"
#include "organizer/project_store.h"

namespace cx::organizer {
namespace {

// The service's side of each file: its current text, which is empty once deleted, and a version
// counter. Every upload raises the counter, so a computer can tell whether the service has moved
// since they last agreed.
struct Nube {
    struct Archivo {
        std::optional<std::string> texto;  // none: deleted
        std::uint64_t version = 0;
    };
    std::map<std::string, Archivo> archivos;
};

// One computer: its data folder, and for each file name the version and text it last agreed on
// with the service. A change on either side is measured against that record.
struct Computadora {
    std::string nombre;
    test::MemoryFolder carpeta;
    struct Sincronizado {
        std::uint64_t version = 0;
        std::optional<std::string> texto;
    };
    std::map<std::string, Sincronizado> sinc;
};

// Moves files between the computers and the service one file at a time, in the random order alAzar
// picks. This way the copies lag behind one another by varying amounts.
class Replicador {
public:
    Replicador(Nube& nube, std::mt19937_64& rnd) : m_nube(nube), m_rnd(rnd) {}
    // Counts every conflict copy made. It also numbers each copy and decides which of the two
    // naming styles the copy gets.
    int copiasEnConflicto = 0;

    // One file of one computer brought in line with the service.
    void sincronizar(Computadora& c, const std::string& nombre)
    {
        // Left empty when the folder lacks the file, so a local deletion compares as "no text"
        // against the recorded text.
        std::optional<std::string> local;
        if (auto it = c.carpeta.files.find(nombre); it != c.carpeta.files.end())
            local = it->second;
        // operator[] creates an empty record for an unseen name, with version 0 and no text. A
        // file that exists only locally then counts as a local change, and the service entry it
        // creates at version 0 counts as unchanged.
        Computadora::Sincronizado& s = c.sinc[nombre];
        Nube::Archivo& n = m_nube.archivos[nombre];
        // The service side is compared by version, not by text. An upload of identical text still
        // raises the version and counts as a change.
        const bool cambioLocal = local != s.texto, cambioNube = n.version != s.version;
        if (!cambioLocal && !cambioNube)
            return;
        // Upload when only this side changed, when both sides reached the same text, or when the
        // service holds a deletion. In the last case, if the service deleted the file at version 3
        // and this computer edited it since version 2, the edit is uploaded and the file returns
        // as version 4 instead of becoming a conflict copy.
        if (cambioLocal && (!cambioNube || n.texto == local || !n.texto)) {
            n.texto = local;  // upload (a deletion too)
            ++n.version;
        } else if (cambioLocal && local) {
            // Both changed: the service keeps the other version and sets this one aside.
            const std::string raiz = nombre.substr(0, nombre.size() - 5);
            // The last five characters, the ".json" extension, are dropped from the name. Odd
            // counts then give "raiz (n).json" and even counts give "raiz-PCx-n.json", so both
            // patterns reach the store: the third copy of "proyectos.json" is "proyectos
            // (3).json", the fourth made on PC2 is "proyectos-PC2-4.json".
            const std::string copia = ++copiasEnConflicto % 2
                ? raiz + " (" + std::to_string(copiasEnConflicto) + ").json"
                : raiz + "-" + c.nombre + "-" + std::to_string(copiasEnConflicto) + ".json";
            c.carpeta.files[copia] = *local;
            // The copy is a new local file under a name the shared counter keeps unique. The
            // recursive call therefore uploads it at once as version 1, and it spreads to the
            // other computers like any file.
            sincronizar(c, copia);
            escribirLocal(c, nombre, n.texto);
        } else {
            // Reached when only the service changed, or when a local deletion meets a service
            // change. In both cases the service's text, or its absence, replaces the local file.
            escribirLocal(c, nombre, n.texto);  // download (a deletion too)
        }
        // After any branch both sides agree, so the record takes the service's state. The next
        // call returns early until one side moves again.
        s.version = n.version;
        s.texto = n.texto;
    }

    // Sorted union without duplicates of every name the service has seen, deleted ones included,
    // and every name in this folder. A file present on one side only can therefore still be
    // synchronised.
    std::vector<std::string> nombres(const Computadora& c) const
    {
        std::set<std::string> t;
        for (const auto& [n, a] : m_nube.archivos)
            t.insert(n);
        for (const auto& [n, x] : c.carpeta.files)
            t.insert(n);
        return {t.begin(), t.end()};
    }

    void alAzar(std::vector<Computadora>& cs)
    {
        Computadora& c = cs[m_rnd() % cs.size()];
        const auto ns = nombres(c);
        if (!ns.empty())
            sincronizar(c, ns[m_rnd() % ns.size()]);
    }

private:
    // A missing text means delete, which mirrors how the service records a deletion.
    static void escribirLocal(Computadora& c, const std::string& nombre, const std::optional<std::string>& texto)
    {
        if (texto)
            c.carpeta.files[nombre] = *texto;
        else
            c.carpeta.files.erase(nombre);
    }
    Nube& m_nube;
    std::mt19937_64& m_rnd;
};

// The members the "editar" operation may overwrite, and the ones whose last acknowledged value is
// checked at the end together with "estado".
constexpr const char* CAMPOS[] = {"nombre", "cliente", "ubicacion", "prioridad", "responsable", "observaciones"};

TEST(Simulacion, FourComputersTenThousandEditsLoseNothing)
{
    const auto inicio = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    // A fixed seed makes every run produce the same edits and synchronisation steps, so a failure
    // repeats exactly.
    std::mt19937_64 rnd(20251215);
    test::FakeClock clock;
    Nube nube;
    Replicador rep(nube, rnd);
    std::vector<Computadora> cs(4);
    for (int i = 0; i < 4; ++i)
        cs[i].nombre = "PC" + std::to_string(i + 1);
    // Each computer's last loaded list, which its edits are made against. It is reloaded only part
    // of the time, so edits often start from a stale view, as an editor left open would.
    std::vector<Lista> vistas(4);
    std::vector<std::unique_ptr<ProjectStore>> stores;
    for (Computadora& c : cs)
        stores.push_back(std::make_unique<ProjectStore>(c.carpeta, clock, true));

    // What was acknowledged: the last value written to each member, tasks and history entries
    // added, projects created and deleted.
    std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::string>> ultimo;
    // tareas holds the task ids added per project id, tareasQuitadas the ids removed, and
    // historial the expected "date text" history lines.
    std::map<std::string, std::set<std::string>> tareas, tareasQuitadas, historial;
    std::set<std::string> creados, eliminados;
    std::map<std::string, int> cuenta;
    // A call counts as rejected when it fails, or, for state changes, when it reports that nothing
    // was written.
    int reconocidas = 0, rechazadas = 0;

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer pass looks for memory faults and runs it twenty-five times slower: a fifth of
    // the edits there; the plain pass makes every one of them.
    const int EDICIONES = 2'000;
#else
    const int EDICIONES = 10'000;
#endif
    for (int op = 0; op < EDICIONES; ++op) {
        // Zero to three synchronisation steps run before each edit, so the service trails the
        // edits by a varying amount.
        for (int k = int(rnd() % 4); k > 0; --k)
            rep.alAzar(cs);
        // The clock advances 1 to 2000 ms per edit. It only grows, so a later acknowledged write
        // always carries a later time.
        clock.now += 1 + std::int64_t(rnd() % 2000);
        const int i = int(rnd() % 4);
        ProjectStore& store = *stores[i];
        // The view is reloaded with 40 % chance, or whenever it is empty. A failed load keeps the
        // old view.
        if (rnd() % 10 < 4 || vistas[i].empty())
            if (auto r = store.cargar())
                vistas[i] = r.value();
        const Lista& vista = vistas[i];
        const std::string autor = cs[i].nombre;
        const unsigned tirada = unsigned(rnd() % 100);
        const Proyecto* elegido = vista.empty() ? nullptr : &vista[rnd() % vista.size()];
        // Tasks go to projects with fewer than 8, so that the list stays the size of a real office's.
        const bool admiteTarea = elegido && (!elegido->contains("tareas") || (*elegido)["tareas"].size() < 8);
        std::string tipo;
        // Creation happens whenever the view is empty. Otherwise it takes rolls 0–19 while the
        // view holds fewer than 10 projects, and 0–1 after that. With 12 projects a roll of 5
        // moves on to the edit branches.
        if (!elegido || tirada < (vista.size() < 10 ? 20u : 2u)) {
            tipo = "crear";
            Proyecto p = nuevoProyecto(clock.now, rnd, {{"nombre", "Proyecto " + std::to_string(op)}});
            if (auto r = store.guardar(p); r) {
                creados.insert(idDe(p));
                ultimo[{idDe(p), "nombre"}] = {clock.now, texto(p, "nombre")};
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        } else if (tirada >= 40 && tirada < 45 && elegido->contains("tareas") && !(*elegido)["tareas"].empty()) {
            tipo = "quitar tarea";
            Proyecto mio = *elegido;
            const std::size_t k = rnd() % mio["tareas"].size();
            const std::string tid = mio["tareas"][k]["id"].get<std::string>();
            mio["tareas"].erase(k);
            // The conflict callback always keeps this side's value, so an acknowledged save must
            // show this editor's change.
            if (store.guardarEdicion(*elegido, mio, [](const Conflicto&) { return true; })) {
                // The removed id leaves the expected tasks and joins the set that the final check
                // requires to stay absent.
                tareas[idDe(mio)].erase(tid);
                tareasQuitadas[idDe(mio)].insert(tid);
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        } else if (tirada < 45 || (tirada >= 65 && tirada < 93 && !admiteTarea)) {
            tipo = "editar";
            Proyecto mio = *elegido;
            std::vector<std::pair<std::string, std::string>> cambios;
            for (int n = 1 + int(rnd() % 2); n > 0; --n) {
                const char* campo = CAMPOS[rnd() % std::size(CAMPOS)];
                // "prioridad" gets one of the first three PRIORIDADES. Any other member gets "v"
                // plus the operation number, such as "v417", a value no other operation writes.
                mio[campo] = std::string(campo) == "prioridad" ? PRIORIDADES[rnd() % 3] : "v" + std::to_string(op);
            }
            for (const char* campo : CAMPOS)
                if (texto(mio, campo) != texto(*elegido, campo))  // the same value again is no edit
                    cambios.emplace_back(campo, texto(mio, campo));
            if (store.guardarEdicion(*elegido, mio, [](const Conflicto&) { return true; })) {
                for (const auto& [campo, valor] : cambios)
                    ultimo[{idDe(mio), campo}] = {clock.now, valor};
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        } else if (tirada < 65) {
            tipo = "estado";
            const std::string estado = ESTADOS[rnd() % ESTADOS.size()].nombre;
            bool escrito = false;
            // Only a call that actually wrote counts. Setting the state the project already has
            // writes nothing and counts as rejected.
            if (store.cambiarEstado(idDe(*elegido), estado, autor, &escrito) && escrito) {
                ultimo[{idDe(*elegido), "estado"}] = {clock.now, estado};
                // Builds the "fecha texto" form that the final check rebuilds from each history
                // entry.
                historial[idDe(*elegido)].insert(isoDesdeMs(clock.now) + " Estado → " + estado);
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        } else if (tirada < 93) {
            tipo = "tarea";
            Proyecto mio = *elegido;
            Json t = nuevaTarea(clock.now, rnd);
            // The id "t_op" plus the operation number is unique, so an acknowledged task can be
            // found among all others.
            t["id"] = "t_op" + std::to_string(op);
            t["texto"] = "Tarea " + std::to_string(op);
            if (!mio.contains("tareas"))
                mio["tareas"] = Json::array();
            mio["tareas"].push_back(t);
            if (store.guardarEdicion(*elegido, mio, [](const Conflicto&) { return true; })) {
                tareas[idDe(mio)].insert(t["id"].get<std::string>());
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        } else if (tirada >= 93) {
            tipo = "eliminar";
            if (store.eliminar(idDe(*elegido), autor)) {
                eliminados.insert(idDe(*elegido));
                ++reconocidas;
            } else {
                ++rechazadas;
            }
        }
        // Every roll ends in one of the six branches, so tipo is never empty here.
        ++cuenta[tipo];
    }

    // The service catches up and every computer opens the organizer until nothing moves.
    int rondas = 0;
    // In each round every computer opens the organizer, which may merge and rewrite its files, and
    // then synchronises every name. The loop stops after a round that changed no folder, or after
    // 200 rounds.
    for (bool cambio = true; cambio && rondas < 200; ++rondas) {
        cambio = false;
        for (Computadora& c : cs) {
            const auto antes = c.carpeta.files;
            ProjectStore store(c.carpeta, clock, true);
            ASSERT_TRUE(store.cargar().ok());
            for (const std::string& n : rep.nombres(c))
                rep.sincronizar(c, n);
            // Compares each folder's whole contents before and after its load and synchronisation.
            cambio |= antes != c.carpeta.files;
        }
    }
    ASSERT_LT(rondas, 200) << "the copies never settled";

    // Every folder must equal the first computer's and hold only the two main files, which means
    // every conflict copy was merged and removed.
    const auto& final = cs[0].carpeta.files;
    for (const Computadora& c : cs) {
        EXPECT_EQ(c.carpeta.files, final) << c.nombre;
        for (const auto& [n, t] : c.carpeta.files)
            EXPECT_TRUE(n == ARCHIVO_PROYECTOS || n == ARCHIVO_ELIMINADOS) << "left behind: " << n;
    }
    const Lista lista = parseJson(final.at(ARCHIVO_PROYECTOS)).get<Lista>();
    std::map<std::string, const Proyecto*> porId;
    for (const Proyecto& p : lista)
        porId[idDe(p)] = &p;

    int perdidas = 0;
    for (const std::string& id : eliminados)
        perdidas += porId.count(id) ? (ADD_FAILURE() << "deleted but back: " << id, 1) : 0;
    for (const std::string& id : creados)
        if (!eliminados.count(id) && !porId.count(id))
            perdidas += (ADD_FAILURE() << "created and lost: " << id, 1);
    std::size_t nCampos = 0;
    for (const auto& [clave, valor] : ultimo) {
        const auto& [id, campo] = clave;
        // Members of deleted projects are skipped, and so are those of projects missing from the
        // final list.
        if (eliminados.count(id) || !porId.count(id))
            continue;
        ++nCampos;
        // Because the clock only grows, the map holds the latest acknowledged write of each
        // member, and that value must be the final one.
        if (texto(*porId[id], campo.c_str()) != valor.second)
            perdidas += (ADD_FAILURE() << id << "." << campo << " is «" << texto(*porId[id], campo.c_str())
                                       << "», the last acknowledged edit wrote «" << valor.second << "»",
                1);
    }
    std::size_t nTareas = 0, nHistorial = 0;
    for (const auto& [id, ts] : tareas) {
        if (eliminados.count(id) || !porId.count(id))
            continue;
        std::set<std::string> hay;
        for (const Json& t : (*porId[id])["tareas"])
            hay.insert(t["id"].get<std::string>());
        for (const std::string& t : ts)
            perdidas += hay.count(t) ? 0 : (ADD_FAILURE() << "task lost: " << id << " " << t, 1);
        nTareas += ts.size();
    }
    std::size_t nQuitadas = 0;
    for (const auto& [id, ts] : tareasQuitadas) {
        if (eliminados.count(id) || !porId.count(id))
            continue;
        // None of the tasks still present may carry an id whose removal was acknowledged.
        for (const Json& t : (*porId[id])["tareas"])
            perdidas += ts.count(t["id"].get<std::string>()) ? (ADD_FAILURE() << "removed task back: " << t, 1) : 0;
        nQuitadas += ts.size();
    }
    for (const auto& [id, hs] : historial) {
        if (eliminados.count(id) || !porId.count(id))
            continue;
        std::set<std::string> hay;
        for (const Json& h : (*porId[id])["historial"])
            hay.insert(h["fecha"].get<std::string>() + " " + h["texto"].get<std::string>());
        for (const std::string& h : hs)
            perdidas += hay.count(h) ? 0 : (ADD_FAILURE() << "history lost: " << id << " " << h, 1);
        nHistorial += hs.size();
    }
    EXPECT_EQ(perdidas, 0);

    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // Prints counts only and asserts nothing. The time figures come from inicio and cpu taken at
    // the start.
    std::printf("[ simulación ] %d ediciones (crear %d, editar %d, estado %d, tarea %d, quitar tarea %d, eliminar %d): "
                "%d reconocidas, %d sin escribir; %d copias en conflicto; %zu proyectos al final, %zu eliminados; "
                "%zu valores, %zu tareas, %zu tareas quitadas y %zu cambios de estado comprobados; %d rondas hasta "
                "igualarse; %.1f s (%.1f s de procesador)\n",
        EDICIONES, cuenta["crear"], cuenta["editar"], cuenta["estado"], cuenta["tarea"], cuenta["quitar tarea"],
        cuenta["eliminar"], reconocidas, rechazadas, rep.copiasEnConflicto, lista.size(), eliminados.size(), nCampos,
        nTareas, nQuitadas, nHistorial, rondas, segundos, double(std::clock() - cpu) / CLOCKS_PER_SEC);
}

}  // namespace
}  // namespace cx::organizer
