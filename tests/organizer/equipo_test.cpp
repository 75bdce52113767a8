// The team members' file: colours in turn, initials, reading what is there, and the debounced
// read-modify-write that keeps a colleague's changes and never writes over a file it cannot
// read; the tasks of every project by assignee.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "memory_folder.h"
#include "organizer/equipo.h"

namespace cx::organizer {
namespace {

// The fake clock drives the fake scheduler, so debounced writes run only when a test calls
// advance; the memory folder keeps files in a map, along with a locked set, a write counter and a
// failWrites switch used below; the fixed seed makes ids repeatable.
struct EquipoF : ::testing::Test {
    test::FakeClock clock;
    test::FakeScheduler scheduler{clock};
    test::MemoryFolder carpeta;
    std::mt19937_64 rnd{7};

    // Parses the team file as it is now, or returns a null Json when the file is absent; damaged
    // text would throw, so this is only called after a good write.
    Json archivo() const
    {
        const auto it = carpeta.files.find(ARCHIVO_EQUIPO);
        return it == carpeta.files.end() ? Json() : Json::parse(it->second);
    }
    // Returns the names in file order, using "" for a member that has none.
    std::vector<std::string> nombresEnArchivo() const
    {
        std::vector<std::string> n;
        for (const Json& m : archivo())
            n.push_back(m.value("nombre", ""));
        return n;
    }
};

TEST_F(EquipoF, ColoursInTurnByTheMembersThere)
{
    Equipo e(carpeta, scheduler);
    // Each new member gets its colour from the number of members already there, so the colours go
    // in turn and the ninth wraps back to the start.
    for (int i = 0; i < 9; ++i)
        e.agregar(clock.now, rnd);
    ASSERT_EQ(e.miembros().size(), 9u);
    EXPECT_EQ(e.miembros()[3]["color"], "#f59e0b");  // the fourth
    EXPECT_EQ(e.miembros()[8]["color"], "#0080e0");  // the ninth starts again
    const std::string id = e.miembros()[0]["id"];
    // rfind from position 0 is a prefix check: "m_", then the clock's milliseconds in base 36,
    // then "_", followed by a random part.
    EXPECT_EQ(id.rfind("m_" + base36(std::uint64_t(clock.now)) + "_", 0), 0u) << id;
    EXPECT_EQ(e.miembros()[0]["nombre"], "");
    EXPECT_EQ(e.miembros()[0]["email"], "");
}

// Initials come from the name, or from the email when the name is empty, split at spaces, "@" and
// "."; the first letter of each of the first two parts is upper-cased, accented letters included,
// and "?" is returned when no part remains.
TEST(InicialesMiembro, NameElseEmailSplitAtSpacesAtAndDots)
{
    struct Caso {
        Json m;
        const char* iniciales;
    } casos[] = {
        {{{"nombre", "ana maría soto"}}, "AM"},
        {{{"nombre", "Luis"}, {"email", "x@y.cl"}}, "L"},
        {{{"nombre", ""}, {"email", "carla.rios@oficina.cl"}}, "CR"},
        {{{"email", "pedro@oficina.cl"}}, "PO"},
        {{{"nombre", "  ángela   ñuñez "}}, "ÁÑ"},
        {{{"nombre", " . @ "}}, "?"},
        {{{"nombre", ""}, {"email", ""}}, "?"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(inicialesMiembro(c.m), c.iniciales) << c.m.dump();
    // nombreMiembro falls back to the email, then to "(sin nombre)".
    EXPECT_EQ(nombreMiembro({{"nombre", ""}, {"email", "a@b.cl"}}), "a@b.cl");
    EXPECT_EQ(nombreMiembro(Json::object()), "(sin nombre)");
}

// leerEquipo always returns an array, and only a JSON array becomes the team; a missing file gives
// an empty team without error, while an object, damaged text or a locked file give an empty team
// with an error.
TEST_F(EquipoF, ReadingAListIsTheTeamAnythingElseIsEmpty)
{
    struct Caso {
        const char* que;
        std::optional<std::string> texto;
        bool bloqueado;
        std::size_t miembros;
        bool error;
    } casos[] = {
        {"lista", R"([{"id":"m_1","nombre":"Ana"},{"id":"m_2","nombre":"Luis"}])", false, 2, false},
        {"sin archivo", std::nullopt, false, 0, false},
        {"objeto", R"({"id":"m_1"})", false, 0, true},
        {"dañado", "[{\"id\":", false, 0, true},
        {"bloqueado", "[]", true, 0, true},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty folder with nothing locked.
        carpeta.files.clear();
        carpeta.locked.clear();
        if (c.texto)
            carpeta.files[ARCHIVO_EQUIPO] = *c.texto;
        if (c.bloqueado)
            carpeta.locked.insert(ARCHIVO_EQUIPO);
        const LecturaEquipo l = leerEquipo(carpeta);
        EXPECT_TRUE(l.miembros.is_array()) << c.que;
        EXPECT_EQ(l.miembros.size(), c.miembros) << c.que;
        EXPECT_EQ(!l.error.empty(), c.error) << c.que;
    }
}

TEST_F(EquipoF, TypingWritesOnceAfterThePauseWithTwoSpaceIndentation)
{
    Equipo e(carpeta, scheduler);
    const std::string id = e.agregar(clock.now, rnd);
    // Five edits with no time passing between them are held back, while the member shown on screen
    // changes at once.
    for (const char* t : {"A", "An", "Ana", "Ana ", "Ana S"})
        e.poner(id, "nombre", t);
    EXPECT_EQ(carpeta.writes, 0);
    EXPECT_EQ(e.miembros()[0]["nombre"], "Ana S");  // on screen at once
    // One millisecond short of the pause nothing is written; at the full pause exactly one write
    // lands, holding the last text.
    scheduler.advance(ESPERA_EQUIPO_MS - 1);
    EXPECT_EQ(carpeta.writes, 0);
    scheduler.advance(1);
    EXPECT_EQ(carpeta.writes, 1);
    EXPECT_EQ(nombresEnArchivo(), std::vector<std::string>{"Ana S"});
    // The file is written with two-space indentation, and nothing stays pending afterwards.
    EXPECT_NE(carpeta.files[ARCHIVO_EQUIPO].find("[\n  {\n    \"id\": "), std::string::npos);
    EXPECT_FALSE(e.hayPendientes());
}

// Both editors read the same file and then each makes changes; when the timers fire the file ends
// up with every member and the email change, so each write lands on top of what the other wrote
// instead of replacing it with a stale list.
TEST_F(EquipoF, TwoWritersAtOnceLoseNothing)
{
    carpeta.files[ARCHIVO_EQUIPO] = R"([{"id":"m_x","nombre":"Xime","email":"","color":"#0080e0"}])";
    Equipo a(carpeta, scheduler), b(carpeta, scheduler);
    a.leer();
    b.leer();
    // Both screens show Xime; each changes something before either has written.
    const std::string ana = a.agregar(clock.now, rnd);
    a.poner(ana, "nombre", "Ana");
    const std::string luis = b.agregar(clock.now, rnd);
    b.poner(luis, "nombre", "Luis");
    b.poner("m_x", "email", "xime@oficina.cl");
    scheduler.advance(ESPERA_EQUIPO_MS);
    EXPECT_EQ(nombresEnArchivo(), (std::vector<std::string>{"Xime", "Ana", "Luis"}));
    EXPECT_EQ(archivo()[0]["email"], "xime@oficina.cl");
    // b's screen learns of Ana when it writes; a's on its next read.
    EXPECT_EQ(b.miembros().size(), 3u);
    a.leer();
    EXPECT_EQ(a.miembros(), b.miembros());

    // A member removed by one is not brought back by the other's later edit of it or of another.
    a.quitar("m_x");
    // The removal was made by a; b's later edits, both to the removed member and to another, do
    // not bring it back, and b's other edit still lands on the member that remains.
    b.poner("m_x", "nombre", "Ximena");
    b.poner(luis, "email", "luis@oficina.cl");
    scheduler.advance(ESPERA_EQUIPO_MS);
    EXPECT_EQ(nombresEnArchivo(), (std::vector<std::string>{"Ana", "Luis"}));
    EXPECT_EQ(archivo()[1]["email"], "luis@oficina.cl");
}

// The callback passed third runs on each change and on the failure, so it is called at least three
// times; error() joins a fixed prefix with the folder's own message.
TEST_F(EquipoF, AFailedWriteIsToldKeptOnScreenAndWrittenByTheNextTry)
{
    int avisos = 0;
    Equipo conAviso(carpeta, scheduler, [&] { ++avisos; });
    carpeta.failWrites = true;
    const std::string id = conAviso.agregar(clock.now, rnd);
    conAviso.poner(id, "nombre", "Ana");
    scheduler.advance(ESPERA_EQUIPO_MS);
    EXPECT_EQ(conAviso.error(), "No se pudo guardar el equipo: No space left on device (os error 28)");
    EXPECT_TRUE(conAviso.hayPendientes());
    EXPECT_EQ(conAviso.miembros()[0]["nombre"], "Ana");
    EXPECT_GE(avisos, 3);  // two changes and the failure
    // Nothing reaches the folder, but the edit stays on screen and stays pending.
    EXPECT_FALSE(carpeta.files.count(ARCHIVO_EQUIPO));

    carpeta.failWrites = false;
    // escribirAhora writes at once without waiting for the pause, returns true on success and
    // clears the error.
    EXPECT_TRUE(conAviso.escribirAhora());
    EXPECT_TRUE(conAviso.error().empty());
    EXPECT_EQ(nombresEnArchivo(), std::vector<std::string>{"Ana"});
}

// Runs once with a half-written file and once with a locked one; the lock is added only in the
// second pass.
TEST_F(EquipoF, AFileThatDoesNotReadIsNeverWrittenOver)
{
    for (const bool bloqueado : {false, true}) {
        carpeta.files[ARCHIVO_EQUIPO] = bloqueado ? "[]" : "[{\"id\": \"m_1\", \"nombre\": \"Ana\"";  // half synced
        if (bloqueado)
            carpeta.locked.insert(ARCHIVO_EQUIPO);
        const std::string antes = carpeta.files[ARCHIVO_EQUIPO];
        Equipo e(carpeta, scheduler);
        // When the read fails, the error is set; the later timed write then leaves the file text
        // exactly as it was, keeps the change pending and shows the new member only on screen.
        e.leer();
        EXPECT_FALSE(e.error().empty());
        e.agregar(clock.now, rnd);
        scheduler.advance(ESPERA_EQUIPO_MS);
        EXPECT_EQ(carpeta.files[ARCHIVO_EQUIPO], antes);
        EXPECT_FALSE(e.error().empty());
        EXPECT_TRUE(e.hayPendientes());
        EXPECT_EQ(e.miembros().size(), 1u);
    }
}

// tareasPorResponsable gives one column per team member in team order, then a column with a null
// member for tasks that have no responsableId or whose id is not in the team; each task keeps its
// project's name.
TEST(TareasPorResponsable, OneColumnPerMemberThenTheUnassigned)
{
    const Json miembros = Json::parse(R"([{"id":"m_a","nombre":"Ana"},{"id":"m_b","nombre":"Luis"}])");
    const Lista lista = {
        {{"id", "p1"}, {"nombre", "Casa"},
            {"tareas", Json::parse(R"([{"id":"t1","texto":"Planta","responsableId":"m_a"},
                                         {"id":"t2","texto":"EETT"}])")}},
        {{"id", "p2"}, {"nombre", "Loteo"},
            {"tareas", Json::parse(R"([{"id":"t3","texto":"Red","responsableId":"m_gone"},
                                         {"id":"t4","texto":"Memoria","responsableId":"m_a"}])")}},
        {{"id", "p3"}, {"nombre", "Sin tareas"}},
    };
    // A project without "tareas" adds nothing to any column.
    const auto cols = tareasPorResponsable(lista, miembros);
    ASSERT_EQ(cols.size(), 3u);
    auto ids = [](const ColumnaEquipo& c) {
        std::vector<std::string> v;
        for (const TareaEquipo& t : c.tareas)
            v.push_back(t.tarea["id"].get<std::string>() + "@" + t.proyectoNombre);
        return v;
    };
    EXPECT_EQ(ids(cols[0]), (std::vector<std::string>{"t1@Casa", "t4@Loteo"}));
    EXPECT_TRUE(cols[1].tareas.empty());  // Luis: "Sin tareas"
    EXPECT_TRUE(cols[2].miembro.is_null());
    // no assignee, and the assignee who was removed
    EXPECT_EQ(ids(cols[2]), (std::vector<std::string>{"t2@Casa", "t3@Loteo"}));
    // totalTareas counts every task across the projects, assigned or not.
    EXPECT_EQ(totalTareas(lista), 4u);

    // Everything assigned: no "Sin asignar" column; nobody in the team: all of it there.
    EXPECT_EQ(tareasPorResponsable({lista[2]}, miembros).size(), 2u);
    // When no task is unassigned the extra column is left out; with an empty team, all four tasks
    // go into that single column.
    const auto sinEquipo = tareasPorResponsable(lista, Json::array());
    ASSERT_EQ(sinEquipo.size(), 1u);
    EXPECT_EQ(sinEquipo[0].tareas.size(), 4u);
}

}  // namespace
}  // namespace cx::organizer
