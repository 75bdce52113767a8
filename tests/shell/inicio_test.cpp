// The home screen, the help screen and the welcome tour: their rules in plain C++ (relative
// dates, the recent list, the tour's state) and the screens in the real shell (what each tile,
// card and link opens, a recent project whose file is gone, the "updated" notice after the tour).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "answered_dialogs.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"
#include "host/app_context.h"
#include "host/host_commands.h"
#include "news/feed.h"
#include "organizer/proyecto.h"
#include "shell/bridge.h"
#include "shell/help_screen.h"
#include "shell/home_screen.h"
#include "shell/inicio.h"
#include "shell/shell_window.h"

using namespace cx;
using namespace cx::shell;

namespace {

// Time steps in milliseconds, used to place saved dates relative to "now".
constexpr std::int64_t MIN = 60'000;
constexpr std::int64_t HORA = 60 * MIN;
constexpr std::int64_t DIA = 24 * HORA;

// Dereferences the parse result directly, so every text passed here must be a valid date.
std::int64_t ms(const char* iso)
{
    return *organizer::msDesdeIso(iso);
}

}  // namespace

TEST(FechaRelativa, StepsOfElapsedTime)
{
    const std::int64_t ahora = ms("2026-12-16T15:00:00.000Z");
    struct Caso {
        std::int64_t antes;  // how long before now the entry was saved
        const char* esperado;
    };
    // Thresholds: under a minute, or any negative gap, reads "hace un momento". Minutes and hours
    // are floored, so 90 minutes reads "hace 1 h". From 24 h up to 48 h reads "ayer". From 48 h
    // reads "hace N días" up to just under 30 days. At 30 days the absolute date is shown, with
    // the month abbreviated.
    const Caso casos[] = {
        {0, "hace un momento"},
        {59'999, "hace un momento"},
        {-5 * MIN, "hace un momento"},  // another computer's clock ahead of this one
        {MIN, "hace 1 min"},
        {59 * MIN + 59'999, "hace 59 min"},
        {HORA, "hace 1 h"},
        {90 * MIN, "hace 1 h"},
        {23 * HORA + 59 * MIN, "hace 23 h"},
        {DIA, "ayer"},
        {47 * HORA, "ayer"},
        {48 * HORA, "hace 2 días"},
        {2 * DIA + HORA, "hace 2 días"},
        {29 * DIA + 23 * HORA, "hace 29 días"},
        {30 * DIA, "16 nov 2026"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // Each date is built back from milliseconds with isoDesdeMs, so the gap under test is
        // exact.
        EXPECT_EQ(fechaRelativa(organizer::isoDesdeMs(ahora - c.antes), ahora, 0), c.esperado);
    }
}

TEST(FechaRelativa, OlderDatesAndUnreadableOnes)
{
    const std::int64_t ahora = ms("2026-12-16T15:00:00.000Z");
    struct Caso {
        const char* fecha;
        int offset;  // minutes east of UTC
        const char* esperado;
    };
    // In the second case, 02:00 UTC at offset -180 is 23:00 of the previous local day. The day
    // shown is therefore the 30th, and this month's abbreviation has four letters.
    const Caso casos[] = {
        {"2026-03-05T10:00:00.000Z", 0, "05 mar 2026"},      // two-digit day
        {"2026-10-01T02:00:00.000Z", -180, "30 sept 2026"},  // the local calendar day in Chile
        {"2025-01-20T12:00:00-03:00", -180, "20 ene 2025"},  // an offset in the text
        {"2026-12-15", 0, "ayer"},                           // a bare date is midnight UTC
        {"2026-12-16T14:30:00Z", 0, "hace 30 min"},          // without milliseconds
        {"", 0, ""},
        {"ayer", 0, ""},
        {"2026-02-31T10:00:00.000Z", 0, ""},
        {"2026-12-16 25:00:00", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        // Text that cannot be read as a valid date and time gives an empty string rather than an
        // error. This covers a word, 31 February and hour 25.
        EXPECT_EQ(fechaRelativa(c.fecha, ahora, c.offset), c.esperado);
    }
}

TEST(Saludo, FirstWordOfTheName)
{
    // Blank or whitespace-only names get the generic greeting. Otherwise leading spaces are
    // skipped and the name is split at any whitespace, including a tab.
    EXPECT_EQ(saludo(""), "Hola, ingeniero/a 👋");
    EXPECT_EQ(saludo("   "), "Hola, ingeniero/a 👋");
    EXPECT_EQ(saludo("  Ana María Pérez "), "Hola, Ana 👋");
    EXPECT_EQ(saludo("Ñuñoa\tRiquelme"), "Hola, Ñuñoa 👋");
}

namespace {

// A recent list as the settings keep it.
std::string lista(std::initializer_list<Json> entradas)
{
    // Serializes the entries into a JSON array, the same text form the settings keep under
    // RECENT_KEY.
    Json a = Json::array();
    for (const Json& e : entradas)
        a.push_back(e);
    return a.dump();
}

}  // namespace

TEST(Recientes, ReadAsTheHomeScreenDrawsThem)
{
    test::MemorySettings settings;
    const std::int64_t ahora = ms("2026-12-16T15:00:00.000Z");
    // Stands in for a check that a file exists: only the one path counts as gone.
    const auto existe = [](const std::string& path) { return path != "/obras/borrado.json"; };
    // A missing key, unparseable text and a JSON object that is not a list all give an empty list.
    EXPECT_TRUE(leerRecientes(settings, ahora, 0, existe).empty());
    settings.values[RECENT_KEY] = "{ no es una lista";
    EXPECT_TRUE(leerRecientes(settings, ahora, 0, existe).empty());
    settings.values[RECENT_KEY] = R"({"nombre": "X"})";
    EXPECT_TRUE(leerRecientes(settings, ahora, 0, existe).empty());

    settings.values[RECENT_KEY] = lista({
        {{"nombre", "Edificio Ñuñoa"}, {"fecha", "2026-12-16T13:30:00.000Z"}, {"path", "/obras/nunoa.json"}},
        {{"nombre", "Casa Pérez"}, {"fecha", "2026-12-14T15:00:00.000Z"}, {"path", "/obras/borrado.json"}},
        "no es una entrada",
        {{"nombre", "   "}, {"fecha", "2026-12-16T13:30:00.000Z"}},
        {{"nombre", "Sin archivo"}, {"fecha", "fecha rara"}},
    });
    // Of the five entries, the non-object string and the entry with a blank name are dropped,
    // which leaves 3.
    const auto r = leerRecientes(settings, ahora, 0, existe);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].nombre, "Edificio Ñuñoa");
    // 13:30 to 15:00 is 90 minutes, which floors to "hace 1 h".
    EXPECT_EQ(r[0].relativa, "hace 1 h");
    EXPECT_FALSE(r[0].perdido);
    // Exactly 48 h reads "hace 2 días". This entry is also marked perdido because existe rejects
    // its path.
    EXPECT_EQ(r[1].relativa, "hace 2 días");
    EXPECT_TRUE(r[1].perdido);
    // The entry without a path also has an unreadable date, so its relativa is empty rather than
    // an error.
    EXPECT_EQ(r[2].path, "");
    EXPECT_EQ(r[2].relativa, "");
    EXPECT_FALSE(r[2].perdido);  // no file to miss: it only opens the calculator

    // At most eight, as the list is kept.
    Json largo = Json::array();
    // Twelve entries are stored, but only the first eight are read back.
    for (int i = 0; i < 12; ++i)
        largo.push_back({{"nombre", "P" + std::to_string(i)}, {"fecha", "2026-12-16T13:30:00.000Z"}});
    settings.values[RECENT_KEY] = largo.dump();
    EXPECT_EQ(leerRecientes(settings, ahora, 0, existe).size(), 8u);
}

TEST(Recientes, RemovingAFileThatIsGone)
{
    test::MemorySettings settings;
    settings.values[RECENT_KEY] = lista({
        {{"nombre", "A"}, {"fecha", "2026-12-16T13:30:00.000Z"}, {"path", "/obras/a.json"}},
        {{"nombre", "B"}, {"fecha", "2026-12-16T13:30:00.000Z"}, {"path", "/obras/b.json"}},
        {{"nombre", "C"}, {"fecha", "2026-12-16T13:30:00.000Z"}},
    });
    const std::string antes = settings.values[RECENT_KEY];
    // An empty path or one not in the list returns false and writes nothing.
    EXPECT_FALSE(quitarReciente(settings, ""));
    EXPECT_FALSE(quitarReciente(settings, "/obras/otro.json"));
    // With writes refused, removal reports false and the stored text stays byte-for-byte as
    // before.
    settings.failWrites = true;
    EXPECT_FALSE(quitarReciente(settings, "/obras/b.json"));
    EXPECT_EQ(settings.values[RECENT_KEY], antes);
    settings.failWrites = false;
    // The remaining entries keep their order, including the one that has no path.
    EXPECT_TRUE(quitarReciente(settings, "/obras/b.json"));
    const Json quedan = Json::parse(settings.values[RECENT_KEY]);
    ASSERT_EQ(quedan.size(), 2u);
    EXPECT_EQ(quedan[0]["nombre"], "A");
    EXPECT_EQ(quedan[1]["nombre"], "C");

    // Only the base name is shown, whether the path uses "/" or "\" separators.
    EXPECT_EQ(mensajeArchivoPerdido("/obras/b.json"), "No se encontró el archivo: b.json");
    EXPECT_EQ(mensajeArchivoPerdido("C:\\Obras\\Casa Pérez.json"), "No se encontró el archivo: Casa Pérez.json");
}

TEST(EstadoTour, ShownOnceAndWalkedThrough)
{
    test::MemorySettings settings;
    EstadoTour tour(settings);
    // The tour is pending both when the key is absent and when it holds "0".
    EXPECT_TRUE(tour.pendiente());
    settings.values[TOUR_DONE_KEY] = "0";
    EXPECT_TRUE(tour.pendiente());

    tour.abrir();
    EXPECT_TRUE(tour.abierto());
    EXPECT_STREQ(tour.actual().titulo, "Le damos la bienvenida");
    EXPECT_STREQ(tour.textoIzquierdo(), "Saltar");
    EXPECT_STREQ(tour.textoDerecho(), "Siguiente");
    // Four steps from the first card reach the fifth and last. On every later card the left button
    // reads "Atrás", and on the last card the right button reads "Empezar".
    for (int i = 0; i < 4; ++i)
        tour.derecho();
    EXPECT_STREQ(tour.actual().titulo, "Siempre al día");
    EXPECT_STREQ(tour.textoIzquierdo(), "Atrás");
    EXPECT_STREQ(tour.textoDerecho(), "Empezar");
    tour.izquierdo();
    EXPECT_EQ(tour.posicion(), 3);
    // An index beyond the last card is ignored and the position stays where it was.
    tour.irA(7);  // no such card
    EXPECT_EQ(tour.posicion(), 3);
    tour.irA(1);
    EXPECT_EQ(tour.posicion(), 1);
    EXPECT_EQ(settings.values[TOUR_DONE_KEY], "0");  // not done while open

    // The close button on the second card still marks it as done.
    tour.cerrar();
    EXPECT_FALSE(tour.abierto());
    EXPECT_EQ(settings.values[TOUR_DONE_KEY], "1");
    EXPECT_FALSE(tour.pendiente());

    // Opened again from the help screen: at its first card; "Saltar" closes it.
    tour.abrir();
    EXPECT_EQ(tour.posicion(), 0);
    tour.izquierdo();
    EXPECT_FALSE(tour.abierto());
    // "Empezar" closes it too.
    settings.values.erase(TOUR_DONE_KEY);
    tour.abrir();
    tour.irA(4);
    tour.derecho();
    EXPECT_FALSE(tour.abierto());
    EXPECT_EQ(settings.values[TOUR_DONE_KEY], "1");
}

TEST(EstadoTour, WhatWaitsRunsOnceWhenItCloses)
{
    test::MemorySettings settings;
    EstadoTour tour(settings);
    int avisos = 0;
    tour.alCerrar([&] { ++avisos; });  // closed: at once
    EXPECT_EQ(avisos, 1);
    tour.abrir();
    // Registered while the tour is open, the callback waits for the close. A step forward does not
    // run it.
    tour.alCerrar([&] { ++avisos; });
    tour.derecho();
    EXPECT_EQ(avisos, 1);
    settings.failWrites = true;  // a store that refuses: closed for this run all the same
    tour.cerrar();
    EXPECT_EQ(avisos, 2);
    EXPECT_FALSE(tour.abierto());
    // The write of the done flag failed, so the tour is still pending for a later start.
    EXPECT_TRUE(tour.pendiente());
    tour.abrir();
    // The callback already ran, so a later open and close does not run it again.
    tour.cerrar();
    EXPECT_EQ(avisos, 2);
}

// ── the screens in the shell ──

namespace {

// Builds the real calculator on fake services plus a bridge in SetUp. The shell itself is built
// later by abrirShell, so each test can fill the settings before the home screen first reads them.
struct Inicio : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<CalculatorBridge> bridge;
    std::unique_ptr<ShellWindow> shell;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({true, "", ""});
        bridge = std::make_unique<CalculatorBridge>(*calc, fake.settings, dialogs, host);
    }
    void abrirShell()
    {
        shell = std::make_unique<ShellWindow>(*calc, *bridge, fake.settings);
        shell->setDataFolder(dir.filePath("datos"));
        shell->resize(1280, 800);
        shell->show();
    }
    // Returns the first visible CardButton whose property equals the value. Hidden cards count as
    // absent, which is how the tests check that a tile does not act as a card.
    CardButton* tarjeta(const char* propiedad, const QString& valor)
    {
        for (CardButton* c : shell->findChildren<CardButton*>())
            if (c->property(propiedad).toString() == valor && c->isVisible())
                return c;
        return nullptr;
    }
    QString flash() { return shell->findChild<QLabel*>("shFlash")->text(); }
    // A project file written as "Guardar" writes it, under a given name.
    QString guardado(const char* nombre, const char* archivo)
    {
        calc->typed("globalProjectName", nombre);
        dialogs.answer = dir.filePath(archivo);
        EXPECT_EQ(bridge->saveProject().kind, BridgeOutcome::Done);
        return dir.filePath(archivo);
    }
};

}  // namespace

TEST_F(Inicio, TilesAndCardsOpenWhatTheySay)
{
    fake.settings.values["cx_perfil"] = R"({"nombre": "Camila Rojas"})";
    abrirShell();
    EXPECT_EQ(shell->currentScreen(), "inicio");
    EXPECT_EQ(shell->findChild<QLabel*>("inSaludo")->text(), "Hola, Camila 👋");
    // A new name shows at once.
    shell->profile().save(Perfil{"Ignacio"});
    EXPECT_EQ(shell->findChild<QLabel*>("inSaludo")->text(), "Hola, Ignacio 👋");

    // Only the norm's tile answers a click.
    EXPECT_EQ(tarjeta("figura", "Especialidades"), nullptr);
    EXPECT_EQ(tarjeta("figura", "Herramientas"), nullptr);
    ASSERT_TRUE(tarjeta("figura", "Ver normas →"));
    QTest::mouseClick(tarjeta("figura", "Ver normas →"), Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "normas");

    for (const Especialidad& e : ESPECIALIDADES) {
        SCOPED_TRACE(e.etiqueta);
        // Each card click leaves the home screen, so the loop returns there before looking up the
        // next card.
        shell->showScreen("inicio");
        CardButton* card = tarjeta("especialidad", e.tab);
        ASSERT_TRUE(card);
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(shell->currentScreen(), "calculadora");
        // A specialty card opens the calculator on its own tab, with its group's category open.
        EXPECT_EQ(calc->visiblePanel(), e.tab);
        EXPECT_EQ(calc->openCategory(), e.grupo);
    }
    shell->showScreen("inicio");
    auto* abrir = shell->findChild<QPushButton*>("inAbrirCalc");
    ASSERT_TRUE(abrir);
    QTest::keyClick(tarjeta("especialidad", "rci"), Qt::Key_Space);  // a card takes the keyboard too
    EXPECT_EQ(calc->visiblePanel(), "rci");
    shell->showScreen("inicio");
    // The plain "open calculator" button lands on "gastos".
    QTest::mouseClick(abrir, Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "calculadora");
    EXPECT_EQ(calc->visiblePanel(), "gastos");
}

TEST_F(Inicio, RecentProjectsOpenOrSayTheirFileIsGone)
{
    const QString casa = guardado("Casa Pérez", "casa.json");
    const QString borrado = guardado("Obra borrada", "borrado.json");
    const QString malo = guardado("Obra dañada", "malo.json");
    {
        // The saved file is overwritten with text that is not JSON, so only the load step can
        // fail.
        QFile f(malo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{ no es json");
    }
    ASSERT_TRUE(QFile::remove(borrado));
    cxPushRecent(*calc, "Sin archivo");  // the calculator's own entry, without a path
    // The name is changed after saving, so later checks can tell whether a click loaded a file
    // over it.
    calc->typed("globalProjectName", "Proyecto en pantalla");
    abrirShell();
    for (const char* nombre : {"Sin archivo", "Obra dañada", "Obra borrada", "Casa Pérez"})
        EXPECT_TRUE(tarjeta("reciente", nombre)) << nombre;

    // The file that is gone says so on its card and when clicked; the calculator keeps its project.
    CardButton* perdido = tarjeta("reciente", "Obra borrada");
    ASSERT_TRUE(perdido);
    EXPECT_TRUE(perdido->property("perdido").toBool());
    EXPECT_FALSE(tarjeta("reciente", "Casa Pérez")->property("perdido").toBool());
    QTest::mouseClick(perdido, Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "inicio");
    EXPECT_EQ(flash(), "No se encontró el archivo: borrado.json");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Proyecto en pantalla");

    // A file that does not open leaves the calculator as it was, and says why.
    QApplication::processEvents();
    QTest::mouseClick(tarjeta("reciente", "Obra dañada"), Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "inicio");
    // The message names the file's base name and the reason the parse failed.
    EXPECT_EQ(flash(), "No se pudo abrir malo.json: El archivo no es JSON válido.");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Proyecto en pantalla");

    // "Quitar de la lista" removes that entry only.
    QApplication::processEvents();
    auto* quitar = tarjeta("reciente", "Obra borrada")->findChild<QPushButton*>("inQuitar");
    ASSERT_TRUE(quitar);
    // After removal the list is rebuilt: that card is gone, and 3 stored entries remain, none with
    // the deleted path.
    QTest::mouseClick(quitar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(tarjeta("reciente", "Obra borrada"), nullptr);
    const Json quedan = Json::parse(fake.settings.values[RECENT_KEY]);
    ASSERT_EQ(quedan.size(), 3u);
    for (const Json& e : quedan)
        EXPECT_NE(e.value("path", ""), borrado.toStdString());

    // An entry without a path opens the calculator on "Gastos" and loads nothing.
    QTest::mouseClick(tarjeta("reciente", "Sin archivo"), Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "calculadora");
    EXPECT_EQ(calc->visiblePanel(), "gastos");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Proyecto en pantalla");

    // A file that is there is loaded, then the calculator shows "Gastos".
    shell->showScreen("inicio");
    // Opening a file that exists loads its project name and reports the full path in the flash.
    QTest::mouseClick(tarjeta("reciente", "Casa Pérez"), Qt::LeftButton);
    EXPECT_EQ(shell->currentScreen(), "calculadora");
    EXPECT_EQ(calc->visiblePanel(), "gastos");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Casa Pérez");
    EXPECT_EQ(flash(), "Proyecto abierto desde: " + casa);
}

TEST_F(Inicio, AnEmptyOrUnreadableListShowsTheEmptyState)
{
    fake.settings.values[RECENT_KEY] = "no es json";
    abrirShell();
    // Unparseable list text produces no cards; the empty-state frame is shown instead.
    EXPECT_EQ(tarjeta("reciente", "no es json"), nullptr);
    auto* vacio = shell->findChild<QFrame*>("inVacio");
    ASSERT_TRUE(vacio);
    EXPECT_TRUE(vacio->isVisible());
}

TEST(Ayuda, TheVersionIsTheBuildsAndTheLinksOpen)
{
    test::FakePrompt prompt;
    QString aviso;
    int tours = 0;
    AccionesAyuda a;
    a.abrirTour = [&] { ++tours; };
    // The result of openAddress is what decides whether aviso is called.
    a.abrirDireccion = [&](const std::string& address) { return prompt.openAddress(address); };
    a.aviso = [&](bool, const QString& text) { aviso = text; };
    // The version and the tutorials address are passed in, and the footer shows that version.
    HelpScreen help("2.7.1", "https://ejemplo.cl/guias/", a);
    help.resize(900, 700);
    help.show();
    EXPECT_EQ(help.findChild<QLabel*>("ayPie")->text(), "Calculadora Caudalix · versión de escritorio 2.7.1");

    auto enlace = [&](const char* name) {
        for (CardButton* c : help.findChildren<CardButton*>())
            if (c->property("enlace").toString() == name)
                return c;
        // The cast gives both returns the type CardButton*, so the lambda's return type can be
        // deduced.
        return static_cast<CardButton*>(nullptr);
    };
    QTest::mouseClick(enlace("tour"), Qt::LeftButton);
    EXPECT_EQ(tours, 1);
    QTest::mouseClick(enlace("tutoriales"), Qt::LeftButton);
    QTest::mouseClick(enlace("correo"), Qt::LeftButton);
    // "tutoriales" opens the given base address unchanged, and "correo" opens a mailto address.
    // While opening works, no notice is raised.
    EXPECT_EQ(prompt.opened, (std::vector<std::string>{"https://ejemplo.cl/guias/", "mailto:contacto@caudalix.cl"}));
    EXPECT_TRUE(aviso.isEmpty());
    prompt.openWorks = false;
    QTest::mouseClick(enlace("correo"), Qt::LeftButton);
    // When opening fails, the notice names the address that could not be opened.
    EXPECT_EQ(aviso, "No se pudo abrir mailto:contacto@caudalix.cl");
}

TEST_F(Inicio, HelpInTheShellShowsThisBuildAndOpensTheTour)
{
    abrirShell();
    shell->showScreen("ayuda");
    // In the shell, the footer takes its version from AppConfig rather than from a fixed value.
    EXPECT_EQ(shell->findChild<QLabel*>("ayPie")->text(),
        "Calculadora Caudalix · versión de escritorio " + AppConfig::version());
    for (CardButton* c : shell->findChildren<CardButton*>())
        if (c->property("enlace").toString() == "tour")
            QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_TRUE(shell->tour().abierto());
    EXPECT_EQ(shell->tour().posicion(), 0);
    EXPECT_EQ(shell->findChild<QLabel*>("trTitulo")->text(), "Le damos la bienvenida");
}

TEST_F(Inicio, TheUpdatedNoticeWaitsForTheTour)
{
    // True only if some dialog with this object name is currently visible.
    auto aviso = [this] {
        for (QDialog* d : shell->findChildren<QDialog*>("nvAvisoActualizado"))
            if (d->isVisible())
                return true;
        return false;
    };
    fake.settings.values[news::LAST_VERSION_KEY] = "0.0.1";  // the program rose from an older version
    abrirShell();
    // The tour is started before the news, so the updated notice is held back while the tour is
    // open.
    shell->startTour();
    shell->startNews();
    ASSERT_TRUE(shell->tour().abierto());
    auto* titulo = shell->findChild<QLabel*>("trTitulo");
    auto* derecho = shell->findChild<QPushButton*>("trDerecho");
    auto* izquierdo = shell->findChild<QPushButton*>("trIzquierdo");
    EXPECT_TRUE(titulo->isVisible());
    EXPECT_EQ(izquierdo->text(), "Saltar");
    EXPECT_FALSE(aviso());

    QTest::mouseClick(derecho, Qt::LeftButton);
    EXPECT_EQ(titulo->text(), "Sus módulos, a la izquierda");
    EXPECT_EQ(izquierdo->text(), "Atrás");
    // There is one dot per card; clicking the fifth dot jumps straight to the last card.
    auto puntos = shell->findChildren<QPushButton*>("trPunto");
    ASSERT_EQ(puntos.size(), 5);
    QTest::mouseClick(puntos[4], Qt::LeftButton);
    EXPECT_EQ(titulo->text(), "Siempre al día");
    EXPECT_EQ(derecho->text(), "Empezar");
    QTest::mouseClick(izquierdo, Qt::LeftButton);
    EXPECT_EQ(shell->tour().posicion(), 3);
    EXPECT_FALSE(aviso());

    // Closing from the fourth card hides the tour, records it as done, and only then lets the held
    // notice show.
    QTest::mouseClick(shell->findChild<QPushButton*>("trCerrar"), Qt::LeftButton);
    EXPECT_FALSE(titulo->isVisible());
    EXPECT_EQ(fake.settings.values[TOUR_DONE_KEY], "1");
    EXPECT_TRUE(aviso());

    // Next start: no tour, and no notice for the same version.
    shell.reset();
    // A new shell over the same settings plays the next start: the done flag keeps the tour from
    // opening, so its widgets are never built.
    abrirShell();
    shell->startTour();
    EXPECT_FALSE(shell->tour().abierto());
    EXPECT_EQ(shell->findChild<QLabel*>("trTitulo"), nullptr);
}

TEST_F(Inicio, WithTheTourDoneTheNoticeShowsAtOnce)
{
    fake.settings.values[TOUR_DONE_KEY] = "1";
    fake.settings.values[news::LAST_VERSION_KEY] = "0.0.1";
    abrirShell();
    shell->startTour();
    shell->startNews();
    // With the tour already done, nothing holds the notice back, so it shows as soon as the news
    // starts.
    EXPECT_FALSE(shell->tour().abierto());
    bool shown = false;
    for (QDialog* d : shell->findChildren<QDialog*>("nvAvisoActualizado"))
        shown = shown || d->isVisible();
    EXPECT_TRUE(shown);
}

TEST_F(Inicio, FitsTheNarrowestWindowWithLongNamesAndPaths)
{
    Json largo = Json::array();
    const std::string carpeta = dir.path().toStdString()
        + "/Proyectos sanitarios 2026/Región Metropolitana/Comuna de "
          "Ñuñoa/Edificios en altura/";
    // Eight entries, the most the list keeps, each with a long name and a deep path that does not
    // exist, so every card is drawn as lost.
    for (int i = 0; i < 8; ++i)
        largo.push_back(
            {{"nombre", "Edificio habitacional de veinticuatro pisos con dos subterráneos, etapa " + std::to_string(i)},
                {"fecha", "2026-12-16T13:30:00.000Z"}, {"path", carpeta + "proyecto-" + std::to_string(i) + ".json"}});
    fake.settings.values[RECENT_KEY] = largo.dump();
    abrirShell();
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        shell->resize(size);
        QApplication::processEvents();
        auto* home = shell->findChild<HomeScreen*>();
        ASSERT_TRUE(home);
        // The content's minimum width must fit the viewport at every size, so no horizontal scroll
        // bar appears.
        EXPECT_LE(home->widget()->minimumSizeHint().width(), home->viewport()->width());
        EXPECT_FALSE(home->horizontalScrollBar()->isVisible());
        // Every missing file still offers its way out.
        for (QPushButton* b : home->findChildren<QPushButton*>("inQuitar"))
            EXPECT_GE(b->width(), b->sizeHint().width());
    }
}

TEST_F(Inicio, TheTourTakesTheKeyboard)
{
    // As at start: the tour opens before the window shows, and has the keyboard once it does.
    shell = std::make_unique<ShellWindow>(*calc, *bridge, fake.settings);
    shell->setDataFolder(dir.filePath("datos"));
    shell->startTour();
    shell->resize(1280, 800);
    shell->show();
    // The window must be active before keyboard focus can be checked.
    QApplication::setActiveWindow(shell.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    auto* derecho = shell->findChild<QPushButton*>("trDerecho");
    // When the tour opens before the window is shown, the right button receives focus once the
    // window appears.
    ASSERT_TRUE(derecho && derecho->hasFocus());
    // Two Right arrows move from card 0 to card 2; Left then steps back to card 1.
    QTest::keyClick(derecho, Qt::Key_Right);
    QTest::keyClick(derecho, Qt::Key_Right);
    EXPECT_EQ(shell->tour().posicion(), 2);
    QTest::keyClick(derecho, Qt::Key_Left);
    EXPECT_EQ(shell->tour().posicion(), 1);
    QTest::keyClick(derecho, Qt::Key_Escape);  // as the close button
    EXPECT_FALSE(shell->tour().abierto());
    EXPECT_FALSE(derecho->isVisible());
    EXPECT_EQ(fake.settings.values[TOUR_DONE_KEY], "1");
}
