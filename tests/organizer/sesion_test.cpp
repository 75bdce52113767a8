// The organizer screen's cycle without widgets: polling a shared folder, the status badge,
// colleagues' notices, presence files and the board's state changes.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "memory_folder.h"
#include "organizer/sesion.h"

namespace cx::organizer {
namespace {

// A session on an in-memory folder marked as shared, driven by a fake clock and scheduler so that
// polls and timers run only when the test advances them.
struct SesionTest : ::testing::Test {
    test::FakeClock clock;
    test::FakeScheduler scheduler{clock};
    test::MemoryFolder folder;
    // Declared before sesion, which takes it by reference: members are built in declaration order.
    ProjectStore store{folder, clock, true};
    // Counts the calls to the callback passed to Sesion.
    int avisosAlCambiar = 0;
    Sesion sesion{store, folder, true, clock, scheduler, Yo{"pc_yo", "Ana Soto", "ana@ejemplo.cl", "Ana Soto"},
        [this] { ++avisosAlCambiar; }};

    // A colleague's computer, writing into the same folder.
    void colegaMueve(const std::string& id, const std::string& estado)
    {
        ProjectStore otro(folder, clock, true);
        ASSERT_TRUE(otro.cambiarEstado(id, estado, "Carla").ok());
    }
};

TEST_F(SesionTest, ColleaguesChangeIsAdoptedWithOneNoticeAndTheBadgeMoves)
{
    ProjectStore(folder, clock, false).cargar();  // the samples, written once by a first local use
    sesion.abrir();
    // The four samples, read back from the folder.
    ASSERT_EQ(sesion.lista().size(), 4u);
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizado);
    EXPECT_EQ(sesion.textoEstado(), "Sincronizado · ahora");

    // A second later, so the colleague's change carries a newer time than the loaded list.
    clock.now += 1000;
    colegaMueve("seed-1", "Aprobado");
    // The session opened at 0 and the clock moved 1000 ms, so 4000 ms more reach the poll at 5000.
    scheduler.advance(4000);  // the 5 s poll
    // Adopting a colleague's change switches the badge to syncing for a short time.
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizando);
    ASSERT_EQ(sesion.avisos().size(), 1u);
    EXPECT_EQ(sesion.avisos()[0].autor, "Carla");
    EXPECT_EQ(sesion.avisos()[0].proyecto, "Vivienda Los Aromos 1240");
    EXPECT_EQ(sesion.avisos()[0].estado, "Aprobado");
    // 1200 ms later the badge is back to synced.
    scheduler.advance(1200);
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizado);

    scheduler.advance(5000);  // the same entry on the next poll: no second notice
    EXPECT_EQ(sesion.avisos().size(), 1u);
    scheduler.advance(6000);  // 12 s after the notices last changed
    EXPECT_TRUE(sesion.avisos().empty());
    EXPECT_EQ(sesion.textoEstado(), "Sincronizado · ahora");
    scheduler.advance(4000);
    EXPECT_EQ(sesion.textoEstado(), "Sincronizado · ahora");  // checked again 5 s ago at most
}

TEST_F(SesionTest, PresenceIsRewrittenEvery25SecondsAndRemovedOnLeaving)
{
    sesion.abrir();
    const std::string mio = "presencia/pc_yo.json";
    // Opening writes this computer's presence file at once, with no project while no editor is
    // open.
    ASSERT_TRUE(folder.files.count(mio));
    EXPECT_EQ(parseJson(folder.files[mio])["proyectoId"], nullptr);
    // Luis's presence, stamped now; it goes stale once he stops rewriting it.
    escribirPresencia(folder, {"pc_luis", "Luis", "", "#10b981", "seed-2", "Edificio", clock.now});

    // Opening an editor rewrites this computer's presence right away, with the project's name.
    sesion.editorAbierto("seed-2", "Edificio Mirador Poniente");
    EXPECT_EQ(parseJson(folder.files[mio])["proyectoNombre"], "Edificio Mirador Poniente");
    // The poll reads the other presence files.
    scheduler.advance(5000);
    ASSERT_EQ(sesion.otros().size(), 1u);
    EXPECT_EQ(enProyecto(sesion.otros(), "seed-2").size(), 1u);

    // 5 s plus 20 s makes 25 s since opening, the moment the session rewrites its own presence
    // with the current time.
    scheduler.advance(20'000);
    EXPECT_EQ(parseJson(folder.files[mio])["ts"], clock.now);
    // 5 + 20 + 50 = 75 s since Luis's stamp; that is old enough for the session to drop him.
    scheduler.advance(50'000);  // Luis stopped writing 75 s ago
    EXPECT_TRUE(sesion.otros().empty());

    sesion.cerrar();
    EXPECT_FALSE(folder.files.count(mio));
    // Closing deletes the presence file and cancels every timer the session scheduled.
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(SesionTest, AFailedDropLeavesTheBoardAsItWas)
{
    ProjectStore(folder, clock, false).cargar();
    sesion.abrir();
    // A snapshot of the list, to compare after the refused move.
    const std::string firmaAntes = firma(sesion.lista());
    folder.failWrites = true;
    EXPECT_FALSE(sesion.moverA("seed-1", "Aprobado").ok());
    EXPECT_EQ(firma(sesion.lista()), firmaAntes);
    // A failed move leaves both the list and the badge untouched.
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizado);

    folder.failWrites = false;
    clock.now += 1000;
    ASSERT_TRUE(sesion.moverA("seed-1", "Aprobado").ok());
    // A successful move of my own switches the badge to syncing; 2500 ms later it is back to
    // synced.
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizando);
    scheduler.advance(2500);
    EXPECT_EQ(sesion.estado(), EstadoSync::Sincronizado);
    EXPECT_TRUE(sesion.avisos().empty());  // my own change is no notice
    scheduler.advance(5000);
    EXPECT_TRUE(sesion.avisos().empty());
}

TEST_F(SesionTest, AnUnreadableFileIsReportedAndLeftAlone)
{
    // A truncated list, as a file still being downloaded would look.
    folder.files[ARCHIVO_PROYECTOS] = "[{\"id\":";
    sesion.abrir();
    EXPECT_TRUE(sesion.lista().empty());
    // The error says the file will not be changed, and the list stays empty instead of falling
    // back to the samples.
    EXPECT_NE(sesion.error().find("no se modificará"), std::string::npos);
    scheduler.advance(5000);
    EXPECT_FALSE(sesion.error().empty());
    // Later polls leave the unreadable file as it was.
    EXPECT_EQ(folder.files[ARCHIVO_PROYECTOS], "[{\"id\":");

    folder.files[ARCHIVO_PROYECTOS] = "[]";  // the service finished downloading
    scheduler.advance(5000);
    // Once the file parses, the next poll clears the error.
    EXPECT_TRUE(sesion.error().empty());
}

TEST(SesionLocal, WithoutASharedFolderNothingIsPolledNorWrittenForPresence)
{
    test::FakeClock clock;
    test::FakeScheduler scheduler{clock};
    test::MemoryFolder folder;
    ProjectStore store{folder, clock, false};
    // false marks the folder as not shared; no change callback is given.
    Sesion sesion{store, folder, false, clock, scheduler, Yo{"pc_yo", "", "", "Alguien"}, {}};
    sesion.abrir();
    EXPECT_EQ(sesion.estado(), EstadoSync::Local);
    EXPECT_EQ(sesion.textoEstado(), "Solo este equipo");
    EXPECT_EQ(sesion.lista().size(), 4u);
    // The same three alerts as the samples give on screen: two upcoming and one overdue.
    EXPECT_EQ(sesion.alertasActuales().total(), 3);
    // A minute of fake time would cover many polls and presence rewrites, yet the write count must
    // not move.
    const int escrituras = folder.writes;
    scheduler.advance(60'000);
    EXPECT_EQ(folder.writes, escrituras);
    EXPECT_FALSE(folder.files.count("presencia/pc_yo.json"));
}

}  // namespace
}  // namespace cx::organizer
