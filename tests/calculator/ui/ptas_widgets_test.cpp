/*
 * Exercises the treatment-plant page inside the real calculator view by hosting it in a sub-tab of
 * the "fosa" module. SetUp edits that module's declaration before building the Calculadora: it
 * marks the module available, replaces its blocks with the page, registers the page's handlers and
 * sets the entry hook. It then starts the calculator, shows the view and navigates to the module.
 * Each test finds widgets by object name, clicks them or types into fields, and checks the visible
 * text, the bar's percentage and the field state kept by the calculator.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "calculator/modules/modules.h"
#include "calculator/modules/wastewater/ptas.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/wastewater/ptas_widgets.h"
#include "fake_services.h"

using namespace cx;

namespace {

// The plant's page in the real view, hosted under the septic-system module's key.
struct PtasWidgets : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    void SetUp() override
    {
        std::vector<ModuleDecl> mods = buildModules();
        for (ModuleDecl& m : mods)
            if (m.key == "fosa") {
                m.available = true;
                m.blocks = {
                    subTabs("prueba-subtab", {{"ptas", "🏭 5. Planta de Tratamiento (PTAS)", ptas::ptasPagina()}})};
                // Registration and the entry hook go on the declaration while it is still in the
                // local vector, because the whole vector is moved into the Calculadora below.
                ptas::registrar(m);
                m.entry = [](Calculadora& c) { ptas::alMostrar(c); };
            }
        calc = std::make_unique<Calculadora>(fake.services(), std::move(mods));
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        calc->navGo("fosa", "as");
        // Flushes the events posted by showing and navigating, so the page's widgets exist and are
        // laid out before any test looks for them.
        QApplication::processEvents();
    }
    template <class T>
    T* find(const char* name)
    {
        T* w = view->findChild<T*>(name);
        // EXPECT rather than ASSERT, because gtest's fatal asserts only work in functions that
        // return void. A missing widget is reported by name and null is returned, so callers
        // ASSERT on the result.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace

// Ticking boxes counts them and the bar takes the colour of its share.
TEST_F(PtasWidgets, TickBoxesDriveCounterAndBar)
{
    auto* contador = find<QLabel>(ptas::CAMPO_AVANCE);
    auto* barra = find<ui::PtasBarra>("ptas-ck-barra");
    ASSERT_TRUE(contador && barra);
    // The list holds 20 items, and no percentage is shown while none is ticked.
    EXPECT_EQ(contador->text().toStdString(), "0/20 ítems completados");
    const char* ids[] = {"ck-mem", "ck-plan", "ck-ptas", "ck-red", "ck-fosa", "ck-dren", "ck-ci", "ck-cert", "ck-dom",
        "ck-prof", "ck-dbo", "ck-sst", "ck-col", "ck-ph", "ck-napa", "ck-dist"};
    for (const char* id : ids) {
        auto* c = find<QCheckBox>(id);
        ASSERT_NE(c, nullptr);
        c->click();
    }
    // 16 of 20 is 80%, which the bar shows as its share and which puts the progress field at the
    // green level.
    EXPECT_EQ(contador->text().toStdString(), "16/20 ítems completados (80%)");
    EXPECT_EQ(barra->pct(), 80);
    EXPECT_EQ(calc->fields().level(ptas::CAMPO_AVANCE), Level::Green);
    find<QCheckBox>("ck-mem")->click();
    // Unticking one box gives 15/20 = 75%, and the box's own field goes back to empty text.
    EXPECT_EQ(contador->text().toStdString(), "15/20 ítems completados (75%)");
    EXPECT_EQ(calc->fields().text("ck-mem"), "");
}

// "⚡ Calcular PTAS" shows the memoria card with the text selectable in a fixed-width font.
TEST_F(PtasWidgets, CalculateShowsTheMemoria)
{
    auto* memoria = find<QPlainTextEdit>(ptas::CAMPO_MEMORIA);
    ASSERT_NE(memoria, nullptr);
    // Visibility is judged relative to the view, so the memoria card counts as hidden until a
    // calculation fills it.
    EXPECT_FALSE(memoria->isVisibleTo(view.get()));
    auto* b = find<QPushButton>("btn-fosa-calcPTAS");
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(memoria->isVisibleTo(view.get()));
    EXPECT_TRUE(memoria->isReadOnly());
    EXPECT_TRUE(memoria->toPlainText().startsWith(QString::fromUtf8("═══")));
}

// The technology's energy note: green by gravity, red when the plant needs electric energy.
TEST_F(PtasWidgets, EnergyNoteColour)
{
    auto* info = find<QLabel>(ptas::CAMPO_INFO);
    ASSERT_NE(info, nullptr);
    const ui::Theme t = ui::Theme::light();
    EXPECT_TRUE(info->text().contains("<b>Fosa Séptica + FAFA</b>"));
    // The note's span carries the theme's success colour by name; the default technology is the
    // one that works by gravity.
    EXPECT_TRUE(info->text().contains(t.successText.name() + "; font-weight:600;'> · ✓ Gravedad (sin energía)"));
    // Typing another technology re-renders the note, which now carries the danger colour.
    calc->typed("ptas-tecnologia", "lodos_act");
    EXPECT_TRUE(info->text().contains(t.dangerText.name() + "; font-weight:600;'> · ⚡ Requiere energía eléctrica"));
}
