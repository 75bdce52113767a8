/*
 * Exercises the shell over a real calculator built from fake services: the module search and alert
 * badge, the suggested file name, saving and opening projects through CalculatorBridge with
 * scripted dialogs, the shared catalog fetch, and the ShellWindow's keyboard search, screens,
 * theme, sidebar and bell. The Bridge fixture pairs one started calculator with a bridge whose
 * recent-project list is stored as JSON under RECENT_KEY in the fake settings. The Shell fixture
 * adds a shown, active window built on the same calculator and bridge. Several tests grab images
 * and compare them pixel for pixel, so two routes to one state must draw identically.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "answered_dialogs.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "organizer/ui/proyectos_screen.h"
#include "shell/bridge.h"
#include "shell/module_registry.h"
#include "shell/shell_window.h"
#include "shell/startup.h"

using namespace cx;
using namespace cx::shell;

TEST(ToolSearch, RegistryMatches)
{
    // Surrounding spaces and capitals make no difference, and at most eight matches come back, in
    // registry order.
    const auto agua = searchModules("  AGUA ");
    ASSERT_EQ(agua.size(), 8u);  // fifteen match; the first eight in registry order
    EXPECT_EQ(agua[0].tab, "gastos");
    EXPECT_EQ(agua[6].tab, "estanque");
    EXPECT_EQ(agua[7].label, "Calentador ACS");
    const auto seg = searchModules("seguridad");
    ASSERT_EQ(seg.size(), 3u);
    EXPECT_EQ(seg[2].tab, "cubicacion");
    EXPECT_EQ(searchModules("cubicación").size(), 1u);
    // A query of only spaces yields nothing rather than every module.
    EXPECT_TRUE(searchModules("   ").empty());
    EXPECT_TRUE(searchModules("xyz").empty());
    // Above nine the badge caps at "9+"; at zero it is empty, so the bell shows no number.
    EXPECT_EQ(alertBadge(12), "9+");
    EXPECT_EQ(alertBadge(9), "9");
    EXPECT_EQ(alertBadge(0), "");
}

TEST(ProjectFileSuggestion, KeepsSpanishLetters)
{
    // Characters such as #, / : and * become underscores while Spanish letters stay; names are
    // trimmed, and an empty one falls back to "Proyecto".
    EXPECT_EQ(suggestedProjectFileName("Edificio Ñuñoa #3/B"), "Caudalix_Edificio Ñuñoa _3_B.json");
    EXPECT_EQ(suggestedProjectFileName(""), "Caudalix_Proyecto.json");
    EXPECT_EQ(suggestedProjectFileName("  Casa Pérez  "), "Caudalix_Casa Pérez.json");
    EXPECT_EQ(suggestedProjectFileName("a:b*c"), "Caudalix_a_b_c.json");
}

namespace {

struct Bridge : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<CalculatorBridge> bridge;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({true, "", ""});
        bridge = std::make_unique<CalculatorBridge>(*calc, fake.settings, dialogs, host);
    }
    // Parses the recent list the bridge wrote as a JSON array, so tests can count and read its
    // entries.
    Json recent() { return Json::parse(fake.settings.values[RECENT_KEY]); }
};

}  // namespace

TEST_F(Bridge, SaveAndOpenThroughTheDialogs)
{
    calc->typed("globalProjectName", "Edificio Ñuñoa #3/B");
    // A nullopt answer acts as the user cancelling: the save reports Cancelled and stores no
    // recent entry.
    dialogs.answer = std::nullopt;
    EXPECT_EQ(bridge->saveProject().kind, BridgeOutcome::Cancelled);
    EXPECT_EQ(dialogs.lastTitle, "Guardar proyecto");
    EXPECT_EQ(dialogs.lastDefault, "Caudalix_Edificio Ñuñoa _3_B.json");
    ASSERT_EQ(dialogs.lastFilters.size(), 1u);
    EXPECT_EQ(dialogs.lastFilters[0].name, "Proyecto Caudalix");
    EXPECT_FALSE(fake.settings.values.count(RECENT_KEY));

    const QString path = dir.filePath("obra.json");
    dialogs.answer = path;
    BridgeOutcome saved = bridge->saveProject();
    ASSERT_EQ(saved.kind, BridgeOutcome::Done);
    EXPECT_EQ(saved.path, path);
    // Saving twice to one path keeps a single recent entry.
    saved = bridge->saveProject();  // the same path twice: one entry
    ASSERT_EQ(recent().size(), 1u);
    EXPECT_EQ(recent()[0]["path"], path.toStdString());
    EXPECT_EQ(recent()[0]["nombre"], "Edificio Ñuñoa #3/B");

    // The same name saved to another path leaves one entry, the newest path.
    const QString other = dir.filePath("copia.json");
    // The same project name saved at a new path replaces the old entry instead of adding one.
    dialogs.answer = other;
    bridge->saveProject();
    ASSERT_EQ(recent().size(), 1u);
    EXPECT_EQ(recent()[0]["path"], other.toStdString());

    // Opened in another calculator, the project is the same.
    test::FakeServices fake2;
    // A second calculator with its own fakes shows the file alone carries the project across.
    auto calc2 = makeCalculadora(fake2.services());
    calc2->start({true, "", ""});
    CalculatorBridge bridge2(*calc2, fake2.settings, dialogs, host);
    dialogs.answer = path;
    const BridgeOutcome opened = bridge2.openProject();
    ASSERT_EQ(opened.kind, BridgeOutcome::Done);
    EXPECT_EQ(dialogs.lastTitle, "Abrir proyecto");
    EXPECT_EQ(calc2->fields().text("globalProjectName"), "Edificio Ñuñoa #3/B");
}

TEST_F(Bridge, OpenReportsOnlyWhatWasApplied)
{
    struct Case {
        const char* content;
        const char* error;
    };
    // Each case pairs the file's content with the exact error text the open must report.
    const Case cases[] = {
        {"{ no es json", "El archivo no es JSON válido."},
        {R"({"app": "Otra cosa", "proyecto": {"nombre": "X"}})", "⚠ Archivo no válido o de versión incompatible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const QString path = dir.filePath("malo.json");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const BridgeOutcome r = bridge->openProjectByPath(path);
        EXPECT_EQ(r.kind, BridgeOutcome::Failed);
        EXPECT_EQ(r.error.toStdString(), c.error);
        EXPECT_FALSE(fake.settings.values.count(RECENT_KEY));
        // A failed open changes no field: "qi-af" keeps the value it had after start.
        EXPECT_EQ(calc->fields().text("qi-af"), "302.0");
    }
    const BridgeOutcome missing = bridge->openProjectByPath(dir.filePath("no-existe.json"));
    EXPECT_EQ(missing.kind, BridgeOutcome::Failed);
    // A missing file's error carries the system's error text with its code.
    EXPECT_NE(missing.error.indexOf("(os error 2)"), -1);
}

TEST_F(Bridge, ARecentListThatCannotBeStoredDoesNotFailTheSave)
{
    // With settings refusing writes, the recent list cannot be stored, yet the save still reports
    // Done and the file exists.
    fake.settings.failWrites = true;
    dialogs.answer = dir.filePath("obra.json");
    EXPECT_EQ(bridge->saveProject().kind, BridgeOutcome::Done);
    EXPECT_TRUE(QFile::exists(*dialogs.answer));
}

TEST(SharedCatalog, StoredOnlyWhenTheAnswerHasItsLists)
{
    test::FakeServices fake;
    fake.settings.values["cx_catalogo"] = "anterior";
    // Each answer is paired with what cx_catalogo must hold afterwards; starting from "anterior"
    // makes a rejected answer visible as an unchanged value.
    const std::pair<Result<Json>, std::string> cases[] = {
        {Result<Json>::failure(PLATFORM_OFFLINE), "anterior"},
        {Result<Json>::success({{"otra", 1}}), "anterior"},
        {Result<Json>::success({{"artefactos", "no es lista"}}), "anterior"},
        {Result<Json>::success({{"materiales", Json::array({{{"label", "PEX"}}})}}),
            R"({"artefactos":[],"materiales":[{"label":"PEX"}]})"},
    };
    // Cases run in order on the same settings, so each rejected answer must leave the previous
    // value untouched.
    for (const auto& [answer, stored] : cases) {
        fake.platform.answers["/api/calculadora/catalogo"] = answer;
        fetchSharedCatalog(fake.platform, fake.settings);
        EXPECT_EQ(fake.settings.values["cx_catalogo"], stored);
    }
}

namespace {

struct Shell : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<CalculatorBridge> bridge;
    std::unique_ptr<ShellWindow> shell;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({true, "", ""});
        bridge = std::make_unique<CalculatorBridge>(*calc, fake.settings, dialogs, host);
        shell = std::make_unique<ShellWindow>(*calc, *bridge, fake.settings);
        shell->resize(1280, 800);
        shell->show();
        QApplication::setActiveWindow(shell.get());
        // Keyboard shortcuts reach the window only while it is active, so setup waits for
        // activation before any test runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }
    // Widgets are found by object name, so these tests depend on those names staying as they are.
    QLineEdit* search() { return shell->findChild<QLineEdit*>("shSearch"); }
    QListWidget* results() { return shell->findChild<QListWidget*>("shResults"); }
};

}  // namespace

TEST_F(Shell, ToolSearchWithTheKeyboard)
{
    EXPECT_EQ(shell->currentScreen(), "inicio");
    // Ctrl+K on the window moves focus into the search field.
    QTest::keyClick(shell.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(search()->hasFocus());
    QTest::keyClicks(search(), "agua");
    ASSERT_TRUE(results()->isVisible());
    // Up to eight results are listed, followed by one hint row.
    EXPECT_EQ(results()->count(), 9);  // eight results and the hint
    EXPECT_EQ(results()->item(8)->text(), "Enter para abrir el primero");

    // Escape clears the text, drops focus and hides the list together.
    QTest::keyClick(search(), Qt::Key_Escape);
    EXPECT_EQ(search()->text(), "");
    EXPECT_FALSE(search()->hasFocus());
    EXPECT_FALSE(results()->isVisible());

    search()->setFocus();
    QTest::keyClicks(search(), "zzz");
    ASSERT_EQ(results()->count(), 1);
    EXPECT_EQ(results()->item(0)->text(), "Sin resultados para “zzz”");
    QTest::keyClick(search(), Qt::Key_Return);  // nothing to open
    EXPECT_EQ(shell->currentScreen(), "inicio");

    search()->clear();
    QTest::keyClicks(search(), "seguridad");
    // Enter opens the first result: for "seguridad" that is the calculator screen with panel
    // "rci", and the field is cleared afterwards.
    QTest::keyClick(search(), Qt::Key_Return);
    EXPECT_EQ(shell->currentScreen(), "calculadora");
    EXPECT_EQ(calc->visiblePanel(), "rci");
    EXPECT_EQ(search()->text(), "");
}

TEST_F(Shell, TypedValuesSurviveScreenChangesAndReopeningRunsNavigationAgain)
{
    shell->openModule("gastos", "ap");
    auto* name = shell->calculatorView()->findChild<QLineEdit*>("globalProjectName");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "Casa Perez");
    shell->showScreen("normas");
    EXPECT_FALSE(shell->calculatorView()->isVisible());
    shell->showScreen("calculadora");
    // The same widget returns after a screen change, so the calculator view is kept, with its
    // typed text, rather than rebuilt.
    EXPECT_EQ(shell->calculatorView()->findChild<QLineEdit*>("globalProjectName"), name);
    EXPECT_EQ(name->text(), "Casa Perez");
    EXPECT_EQ(calc->fields().text("globalProjectName"), "Casa Perez");

    // The calculator moves elsewhere on its own; reopening "gastos" must navigate again instead of
    // assuming the view still shows it.
    calc->navGo("medidor", "ap");  // the view moved on by itself
    shell->openModule("gastos", "ap");
    EXPECT_EQ(calc->visiblePanel(), "gastos");

    shell->openModule("perdidas", "ap");
    // "ref-diam-details" shows with "perdidas" and is hidden once "bomba" opens.
    EXPECT_TRUE(calc->fields().visible("ref-diam-details"));
    shell->openModule("bomba", "ap");
    EXPECT_FALSE(calc->fields().visible("ref-diam-details"));
}

// The window carries one style sheet; switching the theme restyles every screen already built,
// the calculator's tables and chart included, exactly as a start in that theme draws them.
TEST_F(Shell, ASwitchedThemeLooksLikeAStartInThatTheme)
{
    // Processing pending events before grabbing lets restyling and layout settle, so the image
    // shows the final drawing.
    auto frame = [](ShellWindow& w, const char* modulo) {
        w.openModule(modulo, "ap");
        QApplication::processEvents();
        return w.grab().toImage();
    };
    // Opening all three modules first means the theme switch must restyle screens that already
    // exist.
    for (const char* modulo : {"gastos", "bomba", "perdidas"})
        frame(*shell, modulo);
    shell->toggleTheme();
    const QImage switched = frame(*shell, "bomba");

    test::FakeServices otherFake;
    // This window reads the dark theme from its settings when built, giving the started-dark
    // reference.
    otherFake.settings.values["cx_theme"] = "dark";
    auto otherCalc = makeCalculadora(otherFake.services());
    otherCalc->start({true, "", ""});
    CalculatorBridge otherBridge(*otherCalc, otherFake.settings, dialogs, host);
    ShellWindow started(*otherCalc, otherBridge, otherFake.settings);
    started.resize(1280, 800);
    started.show();
    EXPECT_TRUE(started.dark());
    for (const char* modulo : {"gastos", "bomba", "perdidas"})
        frame(started, modulo);
    const QImage fresh = frame(started, "bomba");
    EXPECT_TRUE(switched == fresh);
    shell->toggleTheme();
    started.toggleTheme();
    // Switching both back to light must also give identical frames.
    EXPECT_TRUE(frame(*shell, "perdidas") == frame(started, "perdidas"));
}

// Moving between screens and modules moves the sidebar's mark: one item marked, and the sidebar
// drawn exactly as one built afresh for the module shown.
TEST_F(Shell, TheSidebarMarksWhatIsShown)
{
    // Collects the key of every sidebar button whose "current" property is set, so a one-element
    // list means exactly one marked item.
    auto marked = [this] {
        QStringList keys;
        for (QPushButton* b : shell->findChild<QWidget*>("shSideScroll")->findChildren<QPushButton*>())
            if (b->property("current").toBool())
                keys << b->property("moduleKey").toString() + b->property("screenId").toString();
        return keys;
    };
    auto sidebar = [this] {
        QApplication::processEvents();
        return shell->findChild<QWidget*>("shSidebar")->grab().toImage();
    };
    EXPECT_EQ(marked(), QStringList{"inicio"});
    shell->openModule("gastos", "ap");
    shell->openModule("bomba", "ap");
    EXPECT_EQ(marked(), QStringList{"bomba"});
    shell->setNewsDot(true);  // the dot comes on the item as it stands
    const QImage moved = sidebar();
    // Folding and unfolding rebuilds the sidebar; its image must match the one drawn before, mark
    // and dot included.
    shell->toggleSidebar();  // folded and unfolded: built again from nothing
    shell->toggleSidebar();
    EXPECT_EQ(marked(), QStringList{"bomba"});
    EXPECT_TRUE(moved == sidebar());
    shell->toggleSidebar();  // folded, the dot goes and comes over the icon
    const QImage folded = sidebar();
    shell->setNewsDot(false);
    // Folded, the dot changes the picture, and setting it again restores the image exactly.
    EXPECT_FALSE(folded == sidebar());
    shell->setNewsDot(true);
    EXPECT_TRUE(folded == sidebar());
    shell->toggleSidebar();
    shell->showScreen("normas");
    EXPECT_EQ(marked(), QStringList{"normas"});
}

TEST_F(Shell, ThemeSidebarAndBell)
{
    EXPECT_FALSE(shell->dark());
    shell->toggleTheme();
    EXPECT_TRUE(shell->dark());
    // Theme and folded state persist in the settings under cx_theme and cx_sidebar_collapsed.
    EXPECT_EQ(fake.settings.values["cx_theme"], "dark");
    // The calculator view follows the shell's theme.
    EXPECT_TRUE(shell->calculatorView()->theme().dark);
    shell->toggleSidebar();
    EXPECT_EQ(fake.settings.values["cx_sidebar_collapsed"], "1");
    shell->setAlertCount(12);
    auto* badge = shell->findChild<QLabel*>("shBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "9+");
    EXPECT_TRUE(badge->isVisible());
    shell->setAlertCount(0);
    EXPECT_FALSE(badge->isVisible());
}

// The bell counts overdue plus upcoming deliveries of a fresh load; "Proyectos" is the organizer.
TEST_F(Shell, TheBellCountsProjectsDueAndProjectsIsTheOrganizer)
{
    QTemporaryDir datos;
    shell->setDataFolder(datos.path());
    shell->refreshProjectAlerts();  // a first use's samples: one overdue, two due within 7 days
    // The badge sums overdue and upcoming deliveries: 1 + 2 = 3.
    EXPECT_EQ(shell->findChild<QLabel*>("shBadge")->text(), "3");
    shell->showScreen("proyectos");
    // The "proyectos" screen hosts the organizer's ProyectosScreen widget.
    EXPECT_NE(shell->findChild<organizer::ProyectosScreen*>(), nullptr);
}
