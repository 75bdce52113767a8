#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "calculator/core/materiales.h"
#include "calculator/modules/modules.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/water_supply/tramos_widgets.h"
#include "fake_services.h"

using namespace cx;
using ui::TramosModel;

namespace {

Json ppr40(const char* de, const char* a, double lreal, double alt, Json qmp)
{
    return Json{{"de", de}, {"a", a}, {"lreal", lreal}, {"mat", "PPR 40mm"}, {"dint", 32.6}, {"familia", "ppr"},
        {"qi", 0}, {"qmpManual", qmp}, {"pIniManual", nullptr}, {"alt", alt}};
}

struct TramosView : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    ui::TramosTable* table = nullptr;

    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        calc->typed("p-inicial", "20");
        calc->STATE.tramos = Json::array({ppr40("N1", "N2", 10, 0, 88.98), ppr40("N2", "N3", 3, 3, 88.98)});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        calc->navGo("perdidas", "ap");
        table = view->findChild<ui::TramosTable*>("tramos-perdidas");
        ASSERT_NE(table, nullptr);
        QApplication::processEvents();
    }
    TramosModel* model() { return table->model(); }
    int column(TramosModel::Campo campo, int slot = 0)
    {
        for (int c = 0; c < model()->columnCount(); ++c)
            if (model()->col(c).campo == campo && model()->col(c).slot == slot)
                return c;
        return -1;
    }
    QModelIndex at(int row, TramosModel::Campo campo, int slot = 0) { return model()->index(row, column(campo, slot)); }
    QString shown(const char* id) { return view->findChild<QLabel*>(id)->text(); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Chooses in the open list as a user does with the keyboard: move to the item, Enter.
    void choose(QComboBox* combo, int i)
    {
        ASSERT_TRUE(combo->view()->isVisible());  // the list opened with the editor
        combo->view()->setCurrentIndex(combo->model()->index(i, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QApplication::processEvents();
        // The offscreen platform leaves no window active when a list closes; a desktop does.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    // Types into the cell as a user would: select it, type, Enter.
    void type(ui::TramosGrid* g, const QModelIndex& i, const QString& text)
    {
        g->setFocus();
        g->setCurrentIndex(i);
        QTest::keyClicks(g, text.left(1));  // the first key opens the editor and lands in it
        auto* editor = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->objectName(), "cxCellEditor");
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TramosView, TypingACellRecomputesTheChainAtOnce)
{
    ASSERT_EQ(model()->rowCount(), 2);
    const QString before = shown("pres-min-r");
    type(table->scrolling(), at(0, TramosModel::Campo::LReal), "20");
    EXPECT_EQ(calc->STATE.tramos[0]["lreal"], 20);
    EXPECT_NE(shown("pres-min-r"), before);
    EXPECT_EQ(shown("pres-min-r").toStdString(), calc->fields().text("pres-min-r"));
    EXPECT_EQ(at(0, TramosModel::Campo::LEquiv).data().toString(), "30.00");
    EXPECT_EQ(at(0, TramosModel::Campo::LEquiv).data(ui::RoleSub).toString(), "= 20×1.5");
    // Enter commits and goes down, as in a spreadsheet.
    EXPECT_EQ(table->scrolling()->currentIndex(), at(1, TramosModel::Campo::LReal));

    // A refused value keeps the previous one and says why.
    type(table->scrolling(), at(1, TramosModel::Campo::LReal), "-4");
    EXPECT_EQ(calc->STATE.tramos[1]["lreal"], 3);
    EXPECT_EQ(calc->toastText(), "⚠ La longitud real no puede ser negativa; se mantiene el valor anterior.");
    EXPECT_EQ(at(1, TramosModel::Campo::LReal).data().toString(), "3");
}

TEST_F(TramosView, KeyboardCrossesTheFrozenNodeColumns)
{
    ui::TramosGrid* left = table->frozen();
    ui::TramosGrid* right = table->scrolling();
    left->setFocus();
    left->setCurrentIndex(at(0, TramosModel::Campo::A));
    QTest::keyClick(left, Qt::Key_Tab);
    EXPECT_EQ(focused(), right);
    EXPECT_EQ(right->currentIndex(), at(0, TramosModel::Campo::LReal));
    QTest::keyClick(right, Qt::Key_Left);
    EXPECT_EQ(focused(), left);
    EXPECT_EQ(left->currentIndex(), at(0, TramosModel::Campo::A));
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_EQ(focused(), right);
    // Tab skips computed cells: from QI to QMP, from Alt. Δ to P. Inicial.
    right->setCurrentIndex(at(0, TramosModel::Campo::Alt));
    QTest::keyClick(right, Qt::Key_Tab);
    EXPECT_EQ(right->currentIndex(), at(0, TramosModel::Campo::PIni));
    // The last input of a row leads to the first of the next row, on the frozen side.
    QTest::keyClick(right, Qt::Key_Tab);
    EXPECT_EQ(focused(), left);
    EXPECT_EQ(left->currentIndex(), at(1, TramosModel::Campo::De));
    QTest::keyClick(left, Qt::Key_Backtab);
    EXPECT_EQ(focused(), right);
    EXPECT_EQ(right->currentIndex(), at(0, TramosModel::Campo::PIni));
}

TEST_F(TramosView, NodeColumnsStayWhileTheRestScrolls)
{
    ui::TramosGrid* left = table->frozen();
    ui::TramosGrid* right = table->scrolling();
    QScrollBar* h = right->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);  // 17 columns do not fit in 1280 px
    const QPoint leftPos = left->mapTo(table, QPoint(0, 0));
    h->setValue(h->maximum());
    QApplication::processEvents();
    EXPECT_EQ(left->mapTo(table, QPoint(0, 0)), leftPos);
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(left->isColumnHidden(column(TramosModel::Campo::De)));
    EXPECT_TRUE(right->isColumnHidden(column(TramosModel::Campo::De)));
    EXPECT_EQ(model()->headerData(column(TramosModel::Campo::PIni), Qt::Horizontal, ui::RoleSub).toString(),
        "(mca) editable");
}

TEST_F(TramosView, StateCellsCarryTheirColour)
{
    // Stretch 2 climbs 3 m from 18.404 mca: still fine against 4 mca. Asking for 17 makes it short.
    const auto tone = [&](int row, TramosModel::Campo c) {
        return static_cast<ui::Tone>(at(row, c).data(ui::RoleTone).toInt());
    };
    EXPECT_EQ(tone(1, TramosModel::Campo::Estado), ui::Tone::Green);
    calc->typed("p-minima", "17");
    EXPECT_EQ(tone(0, TramosModel::Campo::Estado), ui::Tone::Green);
    EXPECT_EQ(tone(1, TramosModel::Campo::Estado), ui::Tone::Red);
    EXPECT_EQ(at(1, TramosModel::Campo::Estado).data().toString(), "✗ P.Baja");
    EXPECT_EQ(tone(1, TramosModel::Campo::PFin), ui::Tone::Red);
    EXPECT_EQ(tone(0, TramosModel::Campo::Vel), ui::Tone::Green);
    // The inherited start pressure of stretch 2 is the end pressure of stretch 1.
    EXPECT_EQ(at(1, TramosModel::Campo::PIni).data().toString(), "18.40");
    EXPECT_TRUE(at(1, TramosModel::Campo::PIni).data(ui::RolePlaceholder).toBool());
    EXPECT_EQ(at(1, TramosModel::Campo::PIni).data(ui::RoleSub).toString(), "↑ auto");
    EXPECT_EQ(tone(0, TramosModel::Campo::QMP), ui::Tone::Manual);
    EXPECT_EQ(at(0, TramosModel::Campo::QMP).data(ui::RoleSub).toString(), "✎ manual");

    // Delete empties an override: the flow becomes the global one again.
    ui::TramosGrid* right = table->scrolling();
    right->setFocus();
    right->setCurrentIndex(at(0, TramosModel::Campo::QMP));
    QTest::keyClick(right, Qt::Key_Delete);
    EXPECT_TRUE(calc->STATE.tramos[0]["qmpManual"].is_null());
    EXPECT_EQ(at(0, TramosModel::Campo::QMP).data(ui::RoleSub).toString(), "▶ global");
}

TEST_F(TramosView, PipeChoiceAddAndRemove)
{
    ui::TramosGrid* right = table->scrolling();
    right->setFocus();
    const QModelIndex mat = at(0, TramosModel::Campo::Mat);
    right->setCurrentIndex(mat);
    right->edit(mat);
    auto* combo = right->findChild<QComboBox*>("cxCellPipe");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "PPR 40mm");
    const int heading = combo->findText("PVC Tipo 10");
    ASSERT_GE(heading, 0);
    EXPECT_FALSE(combo->model()->flags(combo->model()->index(heading, 0)) & Qt::ItemIsEnabled);
    const int i = combo->findText("PPR 50mm");
    choose(combo, i);
    QApplication::processEvents();
    EXPECT_EQ(calc->STATE.tramos[0]["mat"], "PPR 50mm");
    EXPECT_EQ(at(0, TramosModel::Campo::Dint).data().toString(), "40.8");

    QTest::mouseClick(view->findChild<QPushButton*>("btn-perdidas-add"), Qt::LeftButton);
    EXPECT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(calc->STATE.tramos[2]["mat"], "PPR 40mm");  // the global pipe

    // A click on "✕" removes the stretch.
    const QModelIndex del = at(0, TramosModel::Campo::Elim);
    right->scrollTo(del);
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, right->visualRect(del).center());
    QApplication::processEvents();
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(calc->STATE.tramos[0]["de"], "N2");
}

TEST_F(TramosView, LeavingAndComingBackRebuildsTheSameStretches)
{
    const QString total = shown("perd-total");
    calc->navGo("gastos", "ap");
    calc->STATE.tramos[1]["lreal"] = 6;  // a change made while the panel was away
    calc->navGo("perdidas", "ap");
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(at(1, TramosModel::Campo::LReal).data().toString(), "6");
    EXPECT_NE(shown("perd-total"), total);
}

TEST_F(TramosView, CineticoFittingsThroughTheTable)
{
    calc->STATE_CIN.tramos = Json::array();
    calc->navGo("cinetico", "ap");
    auto* t = view->findChild<ui::TramosTable*>("tramos-cinetico");
    ASSERT_NE(t, nullptr);
    QTest::mouseClick(view->findChild<QPushButton*>("btn-cinetico-add"), Qt::LeftButton);
    ASSERT_EQ(t->model()->rowCount(), 1);
    TramosModel* m = t->model();
    int tipo = -1, cant = -1, k = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->col(c).slot != 1)
            continue;
        if (m->col(c).campo == TramosModel::Campo::FitTipo)
            tipo = c;
        if (m->col(c).campo == TramosModel::Campo::FitCant)
            cant = c;
        if (m->col(c).campo == TramosModel::Campo::FitK)
            k = c;
    }
    ASSERT_GE(tipo, 0);
    EXPECT_EQ(m->headerData(tipo, Qt::Horizontal, Qt::DisplayRole).toString(), "Accesorio 2");
    EXPECT_TRUE(m->headerData(tipo, Qt::Horizontal, ui::RoleGroup).toBool());
    ui::TramosGrid* right = t->scrolling();
    right->setFocus();
    right->setCurrentIndex(m->index(0, tipo));
    right->edit(m->index(0, tipo));
    auto* combo = right->findChild<QComboBox*>("cxCellFitting");
    ASSERT_NE(combo, nullptr);
    const int i = combo->findText("Codo 90° (K=0.9)");
    ASSERT_GE(i, 0);
    choose(combo, i);
    QApplication::processEvents();
    EXPECT_EQ(m->index(0, k).data().toString(), "0.90");
    EXPECT_EQ(static_cast<ui::Tone>(m->index(0, cant).data(ui::RoleTone).toInt()), ui::Tone::Highlight);
    right->setFocus();
    right->setCurrentIndex(m->index(0, cant));
    QTest::keyClicks(right, "2");  // typing opens the editor with the key
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["cant"], 2);
}

TEST_F(TramosView, DiameterReferenceShowsAndDeletesTheUsersOwn)
{
    calc->MATERIALES.push_back({"DN40", "otro", 38, 140, std::string("<b>Tigre</b>"), true, false});
    refreshMatSelectors(*calc);
    calc->run("perdidas", "diam-ref-toggle");
    QWidget* panel = view->findChild<QWidget*>("panel-perdidas");
    auto* grid = panel->findChild<QWidget*>("ref-diametros");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    QLabel* custom = nullptr;
    for (QLabel* l : grid->findChildren<QLabel*>())
        if (l->text().startsWith("⚙ DN40"))
            custom = l;
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), "⚙ DN40\n<b>Tigre</b>");
    EXPECT_EQ(custom->textFormat(), Qt::PlainText);  // a manufacturer's name is never markup
    QPushButton* del = nullptr;
    for (QPushButton* b : grid->findChildren<QPushButton*>())
        if (b->accessibleName() == "Eliminar DN40")
            del = b;
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(fake.prompt.questions.size(), 1u);
    EXPECT_EQ(materialPorLabel(calc->MATERIALES, "DN40"), nullptr);
}

TEST_F(TramosView, FollowsTheThemeOfTheView)
{
    const QString darkSurface = ui::Theme::darkTheme().surface.name();
    EXPECT_FALSE(table->styleSheet().contains(darkSurface));
    view->setTheme(ui::Theme::darkTheme());
    QApplication::processEvents();
    EXPECT_TRUE(table->styleSheet().contains(darkSurface));
    view->setTheme(ui::Theme::light());
    QApplication::processEvents();
    EXPECT_FALSE(table->styleSheet().contains(darkSurface));
}
