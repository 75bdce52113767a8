// The projects file in a data folder: samples only on a first local use, unreadable files never
// replaced, the editor's merge, deletions that stay, side copies merged.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "memory_folder.h"
#include "organizer/project_store.h"

namespace cx::organizer {
namespace {

// Parses one file of the folder as a list. at() throws when the file is missing, which fails the
// test.
Lista leerLista(const test::MemoryFolder& f, const std::string& n = ARCHIVO_PROYECTOS)
{
    return parseJson(f.files.at(n)).get<Lista>();
}

// Linear search by id. The pointer points into l and is valid only while l lives; the result is
// null when no project matches.
const Proyecto* buscar(const Lista& l, const std::string& id)
{
    for (const Proyecto& p : l)
        if (idDe(p) == id)
            return &p;
    return nullptr;
}

// Callback for edits that must raise no conflict. Any call marks the test failed and then keeps
// this side.
bool nuncaPregunta(const Conflicto& c)
{
    ADD_FAILURE() << "conflicto inesperado en " << c.clave;
    return true;
}

// Two stores share one folder and one clock, so each sees the other's writes. The first test shows
// that local writes samples on its first load and equipo writes nothing.
struct StoreTest : ::testing::Test {
    test::FakeClock clock;
    test::MemoryFolder folder;
    ProjectStore local{folder, clock, false};
    ProjectStore equipo{folder, clock, true};
};

TEST_F(StoreTest, SamplesOnlyOnTheFirstUseOfALocalFolder)
{
    auto r = equipo.cargar();
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().empty());
    // A shared-mode load of an empty folder returns an empty list and creates no file.
    EXPECT_TRUE(folder.files.empty());  // nothing is written into a shared folder

    r = local.cargar();
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 4u);
    EXPECT_EQ(idDe(r.value()[0]), "seed-1");
    EXPECT_EQ(leerLista(folder).size(), 4u);
    // Pins the written layout: two-space indent, a newline per element, and "id" as the first
    // member of the first sample.
    EXPECT_NE(folder.files.at(ARCHIVO_PROYECTOS).find("\n  {\n    \"id\": \"seed-1\""), std::string::npos);

    // Every project deleted and the list file lost: the deletions say the folder was used.
    for (const char* id : {"seed-1", "seed-2", "seed-3", "seed-4"})
        ASSERT_TRUE(local.eliminar(id, "Ana").ok());
    folder.files.erase(ARCHIVO_PROYECTOS);
    r = local.cargar();
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().empty());
}

TEST_F(StoreTest, AnUnreadableFileIsNeverReplaced)
{
    // A truncated array, an object where a list is expected, and an empty file. The flag also
    // marks the name as locked in the folder; the lock stays set for the rest of the loop.
    const std::pair<const char*, bool> casos[] = {{"[{\"id\":\"a\"", false}, {"{\"id\":\"a\"}", false}, {"", true}};
    for (const auto& [contenido, bloqueado] : casos) {
        folder.files[ARCHIVO_PROYECTOS] = contenido;
        if (bloqueado)
            folder.locked.insert(ARCHIVO_PROYECTOS);
        // Both modes must refuse the load and every write after it.
        for (ProjectStore* s : {&local, &equipo}) {
            const auto r = s->cargar();
            ASSERT_FALSE(r.ok()) << contenido;
            EXPECT_NE(r.error().find("proyectos.json"), std::string::npos);
            std::mt19937_64 rnd(1);
            EXPECT_FALSE(s->guardar(nuevoProyecto(clock.now, rnd, {{"nombre", "X"}})).ok());
            EXPECT_FALSE(s->eliminar("a", "Ana").ok());
        }
        // folder.writes counts the writes the memory folder performed. Zero across all calls, with
        // the text unchanged byte for byte.
        EXPECT_EQ(folder.writes, 0);
        EXPECT_EQ(folder.files.at(ARCHIVO_PROYECTOS), contenido);
    }
}

TEST_F(StoreTest, AFailedWriteReachesTheCaller)
{
    ASSERT_TRUE(local.cargar().ok());
    // Every write to the folder now fails, and the store must pass the folder's error text on to
    // the caller.
    folder.failWrites = true;
    const auto r = local.cambiarEstado("seed-1", "Aprobado", "Ana");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("os error 28"), std::string::npos);
}

TEST_F(StoreTest, ChangingToTheSameStateWritesNothing)
{
    ASSERT_TRUE(local.cargar().ok());
    const int antes = folder.writes;
    bool escrito = true;
    // seed-1 already holds "En diseño", so the call succeeds, reports no write and leaves the
    // write count unchanged.
    ASSERT_TRUE(local.cambiarEstado("seed-1", "En diseño", "Ana", &escrito).ok());
    EXPECT_FALSE(escrito);
    EXPECT_EQ(folder.writes, antes);

    // Moving the clock lets updatedAt prove that the stamp comes from this write.
    clock.now += 1000;
    const auto r = local.cambiarEstado("seed-1", "Aprobado", "Ana", &escrito);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(escrito);
    const Proyecto& p = *buscar(r.value(), "seed-1");
    EXPECT_EQ(p["estado"], "Aprobado");
    // Two entries means the sample already had one; the new one comes first.
    EXPECT_EQ(p["historial"].size(), 2u);
    EXPECT_EQ(p["historial"][0]["texto"], "Estado → Aprobado");
    EXPECT_EQ(p["historial"][0]["autor"], "Ana");
    EXPECT_EQ(p["updatedAt"], isoDesdeMs(clock.now));
}

TEST_F(StoreTest, TheEditorKeepsWhatAColleagueChangedMeanwhile)
{
    ASSERT_TRUE(local.cargar().ok());
    // The version this editor and the colleague both start from.
    const Proyecto base = *buscar(leerLista(folder), "seed-1");

    // A colleague changes the client, adds a task and moves the state to review.
    clock.now += 10'000;
    Proyecto suyo = base;
    suyo["cliente"] = "Constructora Andes SpA";
    suyo["tareas"].push_back({{"id", "t_b"}, {"texto", "Memoria"}, {"estado", "pendiente"}});
    ASSERT_TRUE(local.guardar(suyo).ok());
    ASSERT_TRUE(local.cambiarEstado("seed-1", "En revisión interna", "Carla").ok());

    // Meanwhile this editor renamed it, added its own task and a checklist item.
    clock.now += 10'000;
    Proyecto mio = base;
    mio["nombre"] = "Vivienda Los Aromos 1250";
    mio["tareas"].push_back({{"id", "t_a"}, {"texto", "Planos"}, {"estado", "pendiente"}});
    mio["checklist"].push_back({{"texto", "Factibilidad"}, {"hecho", false}});
    // base is what the editor opened and mio its result, while the file holds the colleague's
    // saves. The two sides touched different members, so no question is asked.
    const auto r = local.guardarEdicion(base, mio, nuncaPregunta);
    ASSERT_TRUE(r.ok()) << r.error();
    const Proyecto p = *buscar(leerLista(folder), "seed-1");
    EXPECT_EQ(p["nombre"], "Vivienda Los Aromos 1250");
    EXPECT_EQ(p["cliente"], "Constructora Andes SpA");
    EXPECT_EQ(p["estado"], "En revisión interna");
    EXPECT_EQ(p["tareas"].size(), 2u);
    // Four items means the sample's three plus the one added here. Tasks from both sides are kept
    // as well.
    EXPECT_EQ(p["checklist"].size(), 4u);
    EXPECT_EQ(p["historial"].size(), 2u);
    EXPECT_EQ(p["historial"][0]["texto"], "Estado → En revisión interna");
}

TEST_F(StoreTest, AMemberChangedOnBothSidesIsAsked)
{
    ASSERT_TRUE(local.cargar().ok());
    const Proyecto base = *buscar(leerLista(folder), "seed-3");
    Proyecto suyo = base;
    suyo["cliente"] = "Agrícola El Peumo Ltda.";
    suyo["prioridad"] = "baja";
    clock.now += 1000;
    ASSERT_TRUE(local.guardar(suyo).ok());
    // Runs once answering for the colleague's value and once for this editor's.
    for (const bool mantenerMio : {false, true}) {
        Proyecto mio = base;
        mio["cliente"] = "El Peumo S.A.";
        mio["prioridad"] = "baja";  // the same change on both sides is no conflict
        std::vector<std::string> preguntas;
        clock.now += 1000;
        // Records each question as "label: mine / theirs" and answers with mantenerMio, where true
        // keeps this editor's value.
        ASSERT_TRUE(local
                        .guardarEdicion(base, mio,
                            [&](const Conflicto& c) {
                                preguntas.push_back(
                                    c.etiqueta + ": " + c.mio.get<std::string>() + " / " + c.suyo.get<std::string>());
                                return mantenerMio;
                            })
                        .ok());
        // Exactly one question: cliente differs on both sides, while prioridad was changed to the
        // same value on both.
        ASSERT_EQ(preguntas.size(), 1u);
        EXPECT_EQ(preguntas[0],
            "Cliente: El Peumo S.A. / "
                + std::string(mantenerMio ? "Agrícola El Peumo Ltda." : "Agrícola El Peumo Ltda."));
        EXPECT_EQ((*buscar(leerLista(folder), "seed-3"))["cliente"],
            mantenerMio ? "El Peumo S.A." : "Agrícola El Peumo Ltda.");
        // The second round starts from the colleague's value again.
        Proyecto vuelta = *buscar(leerLista(folder), "seed-3");
        vuelta["cliente"] = "Agrícola El Peumo Ltda.";
        clock.now += 1000;
        ASSERT_TRUE(local.guardar(vuelta).ok());
    }
}

TEST_F(StoreTest, ADeletedProjectStaysDeleted)
{
    ASSERT_TRUE(equipo.cargar().ok());
    ASSERT_TRUE(local.cargar().ok());
    // The list text with all four samples, saved before the deletion.
    const std::string viejo = folder.files.at(ARCHIVO_PROYECTOS);
    const Proyecto base = *buscar(leerLista(folder), "seed-2");
    clock.now += 1000;
    ASSERT_TRUE(equipo.eliminar("seed-2", "Ana").ok());
    EXPECT_EQ(leerLista(folder).size(), 3u);

    // A colleague's computer, which never saw the deletion, saves its old list over ours.
    folder.files[ARCHIVO_PROYECTOS] = viejo;
    // The load must apply the recorded deletion to the old list and also rewrite the file without
    // seed-2.
    auto r = equipo.cargar();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().size(), 3u);
    EXPECT_FALSE(buscar(r.value(), "seed-2"));
    EXPECT_FALSE(buscar(leerLista(folder), "seed-2"));

    // Its editor, still open on the project, cannot bring it back either.
    Proyecto mio = base;
    mio["observaciones"] = "Respondida";
    r = equipo.guardarEdicion(base, mio, nuncaPregunta);
    ASSERT_FALSE(r.ok());
    // The error must be exactly MSG_PROYECTO_ELIMINADO. A plain guardar is refused as well.
    EXPECT_EQ(r.error(), MSG_PROYECTO_ELIMINADO);
    EXPECT_FALSE(equipo.guardar(mio).ok());
    EXPECT_FALSE(buscar(leerLista(folder), "seed-2"));
}

TEST_F(StoreTest, SideCopiesAreMergedByRecordAndRemoved)
{
    ASSERT_TRUE(local.cargar().ok());
    const Lista base = leerLista(folder);

    // Two computers saved at once; the service kept one and set the others aside.
    clock.now += 1000;
    ASSERT_TRUE(local.cambiarEstado("seed-1", "Aprobado", "Ana").ok());
    Lista deAna = leerLista(folder);
    // Each save starts again from base, as three computers writing over the same original: first a
    // state change, then a new project, then a task on seed-4 that stays in the main file.
    folder.files[ARCHIVO_PROYECTOS] = textoLista(base);
    clock.now += 1000;
    std::mt19937_64 rnd(3);
    const Proyecto nuevo = nuevoProyecto(clock.now, rnd, {{"nombre", "Bodega Lampa"}});
    ASSERT_TRUE(local.guardar(nuevo).ok());
    const Lista deLuis = leerLista(folder);
    folder.files[ARCHIVO_PROYECTOS] = textoLista(base);
    Proyecto tarea = *buscar(base, "seed-4");
    tarea["tareas"].push_back({{"id", "t_x"}, {"texto", "Archivar"}, {"estado", "hecha"}});
    clock.now += 1000;
    ASSERT_TRUE(local.guardar(tarea).ok());
    // The first two saves become side copies under the two naming styles the simulation's service
    // also produces.
    folder.files["proyectos (1).json"] = textoLista(deAna);
    folder.files["proyectos-OFICINA.json"] = textoLista(deLuis);
    // The load must still succeed with an unparseable copy, and that copy stays in the folder.
    folder.files["proyectos.sync-conflict-20251215-103525-ABC.json"] = "[";  // still arriving
    folder.files["proyectos viejos.json"] = textoLista({});                  // looks like a copy: merged too
    folder.files["proyectos2024.json"] = "no es una copia";

    const auto r = local.cargar();
    ASSERT_TRUE(r.ok());
    const Lista& l = r.value();
    // Five projects: the four samples plus the new one, each carrying the change from its own
    // copy.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(idDe(l[0]), idDe(nuevo));  // newest first
    EXPECT_EQ((*buscar(l, "seed-1"))["estado"], "Aprobado");
    EXPECT_EQ((*buscar(l, "seed-4"))["tareas"].size(), 1u);
    // The merged list must be written back to the main file, and the merged copies deleted.
    EXPECT_EQ(leerLista(folder), l);
    EXPECT_FALSE(folder.files.count("proyectos (1).json"));
    EXPECT_FALSE(folder.files.count("proyectos-OFICINA.json"));
    EXPECT_TRUE(folder.files.count("proyectos.sync-conflict-20251215-103525-ABC.json"));
    EXPECT_TRUE(folder.files.count("proyectos2024.json"));
}

TEST(CopiaEnConflicto, NamesSynchronisationServicesLeave)
{
    // A copy is the main name's stem followed by a space, dash, dot or underscore, with the
    // extension in any case. A digit straight after the stem, a trailing ".tmp" or a different
    // main name does not count.
    const std::pair<const char*, bool> casos[] = {{"proyectos (1).json", true}, {"proyectos-PC-OFICINA.json", true},
        {"proyectos (copia en conflicto de Ana 2025-12-15).json", true},
        {"proyectos.sync-conflict-20251215-103525-ABCDEF.json", true}, {"proyectos_ana.JSON", true},
        {"proyectos.json", false}, {"proyectos2.json", false}, {".proyectos.json.0123456789abcdef.tmp", false},
        {"eliminados-proyectos.json", false}, {"proyectos (1).json.tmp", false}};
    for (const auto& [nombre, copia] : casos)
        EXPECT_EQ(esCopiaEnConflicto(nombre, ARCHIVO_PROYECTOS), copia) << nombre;
    // The main name is an argument, so the deletions file is matched against its own copies.
    EXPECT_TRUE(esCopiaEnConflicto("eliminados-proyectos (1).json", ARCHIVO_ELIMINADOS));
}

TEST(Fusion, VersionsMergeTheSameWhicheverComesFirst)
{
    const std::int64_t t0 = 1'765'794'925'000;
    Proyecto base = {{"id", "p"}, {"nombre", "Casa"}, {"cliente", "A"}, {"createdAt", isoDesdeMs(t0)},
        {"tareas", {{{"id", "t1"}, {"texto", "Uno"}}, {{"id", "t2"}, {"texto", "Dos"}}}}, {"historial", Json::array()}};
    sellar(Json(), base, t0);
    Proyecto a = base, b = base;
    a["cliente"] = "B";
    a["tareas"].erase(0);  // t1 removed on one computer
    a["historial"].push_back({{"fecha", isoDesdeMs(t0 + 10)}, {"texto", "Estado → Aprobado"}});
    sellar(base, a, t0 + 10);
    b["nombre"] = "Casa 2";
    b["tareas"].push_back({{"id", "t3"}, {"texto", "Tres"}});
    b["historial"].push_back({{"fecha", isoDesdeMs(t0 + 5)}, {"texto", "Estado → En diseño"}});
    sellar(base, b, t0 + 5);

    // Both orders must give the same record. Each side's member change is kept, t1 removed by a
    // stays removed, t3 added by b is kept, and history entries are united newest first.
    const Proyecto ab = fusionarVersiones(a, b), ba = fusionarVersiones(b, a);
    EXPECT_EQ(ab, ba);
    EXPECT_EQ(ab["nombre"], "Casa 2");
    EXPECT_EQ(ab["cliente"], "B");
    ASSERT_EQ(ab["tareas"].size(), 2u);
    EXPECT_EQ(ab["tareas"][0]["id"], "t2");
    EXPECT_EQ(ab["tareas"][1]["id"], "t3");
    ASSERT_EQ(ab["historial"].size(), 2u);
    EXPECT_EQ(ab["historial"][0]["texto"], "Estado → Aprobado");
    // Merging the result with one of its inputs again must change nothing.
    EXPECT_EQ(fusionarVersiones(ab, a), ab);  // merging again changes nothing

    // Records an older copy of the program wrote (no stamps): the later-updated one wins.
    const Proyecto v1 = {{"id", "q"}, {"cliente", "Viejo"}, {"updatedAt", isoDesdeMs(t0)}};
    const Proyecto v2 = {{"id", "q"}, {"cliente", "Nuevo"}, {"updatedAt", isoDesdeMs(t0 + 1)}};
    EXPECT_EQ(fusionarVersiones(v1, v2)["cliente"], "Nuevo");
    EXPECT_EQ(fusionarVersiones(v2, v1)["cliente"], "Nuevo");
}

TEST(Fusion, AnOlderFileIsNoColleaguesChange)
{
    const std::int64_t t0 = 1'765'794'925'000;
    Proyecto viejo = {{"id", "p"}, {"cliente", "A"}};
    sellar(Json(), viejo, t0);
    Proyecto abierto = viejo;
    abierto["cliente"] = "B";
    sellar(viejo, abierto, t0 + 100);
    Proyecto mio = abierto;
    mio["cliente"] = "C";
    // The service delivered the earlier version after the editor opened on the later one.
    EXPECT_EQ(fusionarEdicion(abierto, mio, viejo, nuncaPregunta)["cliente"], "C");
    // With viejo as the base and abierto as the file's content, B against C is one conflict.
    EXPECT_EQ(conflictosDeEdicion(viejo, mio, abierto).size(), 1u);
    // An older copy of the program changed it and kept the stamps it had read.
    Proyecto legado = abierto;
    legado["cliente"] = "D";
    // legado changed cliente without being stamped again, yet it still counts as a conflicting
    // change against mio.
    EXPECT_EQ(conflictosDeEdicion(abierto, mio, legado).size(), 1u);
}

TEST(Fusion, AChangeMadeOnTopOfAVersionWinsWhateverTheClock)
{
    const std::int64_t t0 = 1'765'794'925'000;
    Proyecto a = {{"id", "p"}, {"cliente", "A"}};
    sellar(Json(), a, t0);
    Proyecto b = a;
    b["cliente"] = "B";
    // b was stamped from a with a time an hour before a's own stamp. The merge must still prefer
    // b, because it was made on top of a.
    sellar(a, b, t0 - 3'600'000);  // a computer whose clock is an hour behind
    EXPECT_EQ(fusionarVersiones(a, b)["cliente"], "B");
}

}  // namespace
}  // namespace cx::organizer
