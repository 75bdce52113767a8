#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "calculator/modules/modules.h"
#include "calculator/modules/wastewater/peas.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"

using namespace cx;

namespace {

// The lift-station panel in the real view.
struct PeasWidgets : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        calc->navGo("peas", "as");
        QApplication::processEvents();
    }
    template <class T>
    T* find(const char* name)
    {
        T* w = view->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

}  // namespace

// Ticking items counts them, in all and by group.
TEST_F(PeasWidgets, TickBoxesDriveTheCounter)
{
    calc->typed(peas::SUBTAB, "checklist");
    QApplication::processEvents();
    auto* contador = find<QLabel>(peas::CAMPO_AVANCE);
    ASSERT_NE(contador, nullptr);
    EXPECT_EQ(contador->text().toStdString(), "0 / 20 ítems completados");
    for (const char* id : {"ck-peas-mem", "ck-peas-plan", "ck-peas-qb", "ck-peas-vel", "ck-peas-tel", "ck-peas-gen"}) {
        auto* c = find<QCheckBox>(id);
        ASSERT_NE(c, nullptr);
        c->click();
    }
    EXPECT_EQ(contador->text().toStdString(), "6 / 20 ítems completados (30%)");
    EXPECT_EQ(calc->fields().level(peas::CAMPO_AVANCE), Level::Amber);
    EXPECT_EQ(calc->fields().text(peas::CAMPO_AVANCE_CRIT), "Criterios técnicos: 4/10");
    find<QCheckBox>("ck-peas-mem")->click();
    EXPECT_EQ(calc->fields().text("ck-peas-mem"), "");
    EXPECT_EQ(contador->text().toStdString(), "5 / 20 ítems completados (25%)");
}

// "⚡ Calcular todo" fills the well's scheme and the memoria, selectable in their boxes; their
// pages, opened after the calculation, show what it computed.
TEST_F(PeasWidgets, SchemeAndMemoriaShowWhatWasComputed)
{
    calc->run("peas", "calcular");
    QApplication::processEvents();
    calc->typed(peas::SUBTAB, "pozo");
    QApplication::processEvents();
    auto* esquema = find<QPlainTextEdit>(peas::CAMPO_ESQUEMA);
    ASSERT_NE(esquema, nullptr);
    EXPECT_TRUE(esquema->isVisible());
    EXPECT_TRUE(esquema->toPlainText().startsWith("POZO HÚMEDO PEAS — Ø 1.50 m"));
    calc->typed(peas::SUBTAB, "checklist");
    QApplication::processEvents();
    auto* memoria = find<QPlainTextEdit>(peas::CAMPO_MEMORIA);
    ASSERT_NE(memoria, nullptr);
    EXPECT_EQ(memoria->toPlainText().toStdString(), calc->fields().text(peas::CAMPO_MEMORIA));
    EXPECT_TRUE(memoria->isReadOnly());
}

// Every page fits the panel of a 1024-wide window, whose sidebar takes 252 and the scroll bar and
// margins some 20 more: nothing in it asks for more width.
TEST_F(PeasWidgets, EveryPageFitsANarrowWindow)
{
    calc->run("peas", "calcular");
    auto* scroll = view->findChild<QScrollArea*>("cxScroll");
    ASSERT_NE(scroll, nullptr);
    for (const char* tab : {"caudal", "pozo", "hmt", "bomba", "impulsion", "electrico", "checklist"}) {
        calc->typed(peas::SUBTAB, tab);
        QApplication::processEvents();
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), 1024 - 252 - 20) << tab;
    }
}
