/*
 * Tests the calculator that makeCalculadora builds over fake services. It covers the module and
 * category registry, the starting panel and navigation, the toast and clear-bar timers, how a
 * failing module is reported, diagram overlays, the debounced recovery copy, tutorial addresses
 * and the visit counter. Time moves only when a test calls fake.scheduler.advance, so each timer
 * expectation is exact to the millisecond. Tests set settings, platform answers, the clock and
 * prompt answers on `fake` before the calculator acts, and read them back afterwards to see what
 * it stored or opened.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "calculator/core/registry.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"

using namespace cx;

namespace {

// Fixture whose calculator uses `fake`'s services, so a test steers time, settings and prompts
// through `fake` and sees the effects on `calc`.
struct Calc : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;

    void SetUp() override
    {
        // start({}) runs before every fixture test body, so each one begins from the state that
        // StartsOnGastos checks.
        calc = makeCalculadora(fake.services());
        calc->start({});
    }
};

// A module that fails inside its calculation, to see the error report at work.
ModuleDecl brokenModule()
{
    ModuleDecl m;
    m.key = "roto";
    m.available = true;
    // The 80-character message is longer than the 60 characters that
    // FailuresBecomeAToastAndTheViewGoesOn expects in the toast, so that test also checks the cut.
    m.calcular = [](Calculadora&) { throw std::runtime_error(std::string(80, 'x')); };
    return m;
}

}  // namespace

TEST(Registry, ModulesAndCategories)
{
    // These are fixed registry counts, so adding or removing a module or category changes them.
    // The loop then requires every module's category to exist.
    EXPECT_EQ(MODULES().size(), 22u);
    EXPECT_EQ(CATEGORIES().size(), 7u);
    for (const ModuleInfo& m : MODULES())
        EXPECT_NE(findCategory(m.category), nullptr) << m.key;
    // An unknown category key gives an empty string rather than failing.
    EXPECT_EQ(CAT_FIRST_MOD("op"), "redap");
    EXPECT_EQ(CAT_FIRST_MOD("nada"), "");
    EXPECT_EQ(MOD_NAMES("solar"), "Termo Solar");
    EXPECT_EQ(CAT_NAMES("seg"), "Seguridad");
}

TEST_F(Calc, StartsOnGastos)
{
    EXPECT_EQ(calc->openCategory(), "ap");
    EXPECT_EQ(calc->selectedModule(), "gastos");
    EXPECT_EQ(calc->visiblePanel(), "gastos");
}

TEST_F(Calc, NavigationEdgeCases)
{
    // Opening `op` with nothing of it selected opens its first module.
    calc->navToggle("op");
    EXPECT_EQ(calc->visiblePanel(), "redap");
    EXPECT_EQ(calc->selectedModule(), "redap");

    // navGo takes the module key first and its category second.
    calc->navGo("alcant", "op");
    // Opening the category whose group already has a selected module keeps that module.
    calc->navToggle("op");
    EXPECT_EQ(calc->visiblePanel(), "alcant");

    calc->navToggle("ap");
    EXPECT_EQ(calc->visiblePanel(), "gastos");

    // A module key without a panel leaves every panel hidden.
    calc->navGo("inexistente", "ap");
    EXPECT_EQ(calc->visiblePanel(), "");
    // An empty logger shows that a missing panel is not reported as an error.
    EXPECT_TRUE(fake.logger.lines.empty());
}

TEST_F(Calc, EntryWorkRunsWhenThePanelShows)
{
    int entries = 0;
    // A one-module calculator built straight from declarations and never started, so only entry
    // calls are counted. Showing the same panel twice runs entry twice, so entry is not a
    // once-only hook.
    std::vector<ModuleDecl> mods(1);
    mods[0].key = "gastos";
    mods[0].entry = [&](Calculadora&) { ++entries; };
    Calculadora withEntry(fake.services(), mods);
    withEntry.showPanel("gastos");
    withEntry.showPanel("gastos");
    EXPECT_EQ(entries, 2);
}

TEST_F(Calc, ToastHidesAfterTwoAndAHalfSeconds)
{
    // Timeline: "uno" appears at 0 and "dos" at 2000 restarts the 2500 ms wait. At 4000 (2000 ms
    // after the restart) the toast still shows. At 4600 (2600 ms after) it is hidden, although the
    // first timer alone would have hidden it at 2500.
    calc->showToast("uno");
    fake.scheduler.advance(2000);
    calc->showToast("dos");  // a new message replaces the text and starts again
    fake.scheduler.advance(2000);
    EXPECT_TRUE(calc->toastVisible());
    EXPECT_EQ(calc->toastText(), "dos");
    fake.scheduler.advance(600);
    EXPECT_FALSE(calc->toastVisible());
}

TEST_F(Calc, ClearWithoutAnswerHidesTheBarAndClearsNothing)
{
    calc->openClear("gastos");
    EXPECT_TRUE(calc->clearBarVisible());
    EXPECT_EQ(calc->clearTarget(), "gastos");
    // The bar lasts 8000 ms: it shows at 7999 and is hidden at 8000. When it hides, its target is
    // cleared, while the six AF rows and qi-af's value stay.
    fake.scheduler.advance(7999);
    EXPECT_TRUE(calc->clearBarVisible());
    fake.scheduler.advance(1);
    EXPECT_FALSE(calc->clearBarVisible());
    EXPECT_EQ(calc->clearTarget(), "");
    EXPECT_EQ(calc->STATE.gastos.af.size(), 6u);
    EXPECT_EQ(calc->fields().text("qi-af"), "302.0");
    // A late answer after the bar hid itself does nothing.
    calc->answerClear(true);
    EXPECT_EQ(calc->STATE.gastos.af.size(), 6u);
}

TEST_F(Calc, ClearCancelAndConfirm)
{
    calc->openClear("gastos");
    // "No" hides the bar at once and leaves the data untouched.
    calc->answerClear(false);
    EXPECT_FALSE(calc->clearBarVisible());
    EXPECT_EQ(calc->STATE.gastos.af.size(), 6u);

    calc->openClear("gastos");
    // "Yes" empties both the af and ac lists and resets their four result fields to "—".
    calc->answerClear(true);
    EXPECT_TRUE(calc->STATE.gastos.af.empty());
    EXPECT_TRUE(calc->STATE.gastos.ac.empty());
    for (const char* id : {"qi-af", "qmp-af", "qi-ac", "qmp-ac"})
        EXPECT_EQ(calc->fields().text(id), "—") << id;
    EXPECT_EQ(calc->toastText(), "✓ Módulo limpiado correctamente");
    // The 8 s timer of the answered bar must not fire later.
    fake.scheduler.advance(9000);
    EXPECT_FALSE(calc->clearBarVisible());
}

TEST_F(Calc, ClearOfAModuleWithNothingToResetReportsNothing)
{
    // redap has nothing to reset, so a confirmed clear gives no success toast. The whole toast
    // history is searched, not only the last text.
    calc->openClear("redap");
    calc->answerClear(true);
    for (const std::string& t : calc->toastHistory())
        EXPECT_NE(t, "✓ Módulo limpiado correctamente");
}

TEST_F(Calc, FailuresBecomeAToastAndTheViewGoesOn)
{
    // The real modules plus the failing one share one calculator, so the test can show that the
    // others still work after the throw.
    auto mods = buildModules();
    mods.push_back(brokenModule());
    Calculadora c(fake.services(), std::move(mods));
    c.start({});
    c.run("roto", "calcular");
    // The 80 x's come back as 60 behind "Error: ", and the last log line names the module key.
    EXPECT_EQ(c.toastText(), "Error: " + std::string(60, 'x'));
    ASSERT_FALSE(fake.logger.lines.empty());
    EXPECT_NE(fake.logger.lines.back().find("roto"), std::string::npos);
    // Other modules stay usable.
    c.run("gastos", "calcular");
    EXPECT_EQ(c.fields().text("qmp-af"), "88.98");
}

TEST_F(Calc, DiagramOverlays)
{
    calc->abrirDiag("diag-bomba");
    calc->abrirDiag("diag-fosa");  // opening one closes any other
    EXPECT_EQ(calc->openDiagram(), "diag-fosa");
    // Closing a diagram that is not open leaves the open one as it is.
    calc->cerrarDiag("diag-bomba");
    EXPECT_EQ(calc->openDiagram(), "diag-fosa");
    calc->cerrarDiagAbierto();
    EXPECT_EQ(calc->openDiagram(), "");
}

TEST_F(Calc, RecoveryCopyIsDebounced)
{
    int writes = 0;
    calc->setRecoveryWriter([&] { ++writes; });
    // Keystrokes land at 0, 200, 400, 600 and 800, and each one restarts the wait. The write comes
    // at 2300, 1500 ms after the last keystroke. The indicator then shows for 2500 ms.
    for (int i = 0; i < 5; ++i) {
        calc->typed("globalProjectName", "Edificio " + std::to_string(i));
        fake.scheduler.advance(200);
    }
    EXPECT_EQ(writes, 0);
    fake.scheduler.advance(1299);
    EXPECT_EQ(writes, 0);
    fake.scheduler.advance(1);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(calc->autoSavedIndicator());
    fake.scheduler.advance(2500);
    EXPECT_FALSE(calc->autoSavedIndicator());
}

TEST_F(Calc, TutorialAddresses)
{
    // A base set under TUTORIAL_BASE_KEY replaces the default, and a "/" goes between a base
    // without one and the module's slug. A module without a tutorial gets an empty address, a
    // toast, and nothing opened.
    EXPECT_EQ(calc->tutorialAddress("gastos"), std::string(TUTORIAL_BASE_DEFAULT) + "gastos-artefactos-af-ac");
    fake.settings.values[TUTORIAL_BASE_KEY] = "https://videos.example.cl/cx";
    EXPECT_EQ(calc->tutorialAddress("bomba"), "https://videos.example.cl/cx/bomba-ap");
    EXPECT_EQ(calc->tutorialAddress("redap"), "");
    calc->openTutorial("redap");
    EXPECT_EQ(calc->toastText(), "Tutorial no disponible para este módulo");
    calc->openTutorial("bomba");
    ASSERT_EQ(fake.prompt.opened.size(), 1u);
    EXPECT_EQ(fake.prompt.opened[0], "https://videos.example.cl/cx/bomba-ap");
}

TEST(VisitCounter, CountsOpeningsPerDayAndTotal)
{
    test::FakeServices fake;
    // The platform's total of 123456 is shown grouped as "123.456". The first start counts 1 for
    // both own and today, and stores the first-visit date in settings.
    fake.platform.answers["/api/calculadora/visita"] = Result<Json>::success(Json{{"total", 123456}});
    {
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        EXPECT_EQ(calc->fields().text("vis-total"), "123.456");
        EXPECT_EQ(calc->fields().text("vis-mias"), "1");
        EXPECT_EQ(calc->fields().text("vis-hoy"), "1");
        EXPECT_EQ(calc->fields().text("vis-primera"), "1ª visita: 15 dic 2025");
    }
    EXPECT_EQ(fake.settings.values["caudalix_primera_visita"], "2025-12-15");
    {
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        EXPECT_EQ(calc->fields().text("vis-mias"), "2");
        EXPECT_EQ(calc->fields().text("vis-hoy"), "2");
    }
    // The next day the count of today starts again; the platform is unreachable.
    fake.clock.now += 86'400'000;
    fake.platform.answers.clear();
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    EXPECT_EQ(calc->fields().text("vis-mias"), "3");
    EXPECT_EQ(calc->fields().text("vis-hoy"), "1");
    EXPECT_EQ(calc->fields().text("vis-total"), "—");
    EXPECT_EQ(calc->fields().text("vis-primera"), "1ª visita: 15 dic 2025");
}

// Numbers from outside are range-checked before they become counts: a total the platform
// cannot mean is no total, and a counter spoilt in the settings file starts again.
TEST(VisitCounter, OutOfRangeNumbersAreNoCounts)
{
    // A huge double, the largest unsigned 64-bit value, a negative and a fraction: none is taken
    // as a total. The spoilt "1e300" counter starts again, so this start counts 1.
    const Json totals[] = {Json(1e300), Json(18446744073709551615ULL), Json(-5), Json(12.5)};
    for (const Json& total : totals) {
        SCOPED_TRACE(total.dump());
        test::FakeServices fake;
        fake.platform.answers["/api/calculadora/visita"] = Result<Json>::success(Json{{"total", total}});
        fake.settings.values["caudalix_mis_visitas"] = "1e300";
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        EXPECT_EQ(calc->fields().text("vis-total"), "—");
        EXPECT_EQ(calc->fields().text("vis-mias"), "1");
    }
}
