#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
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
    static int column(TramosModel* m, TramosModel::Campo campo)
    {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->col(c).campo == campo)
                return c;
        return -1;
    }
    int column(TramosModel::Campo campo) { return column(model(), campo); }
    QModelIndex at(int row, TramosModel::Campo campo) { return model()->index(row, column(campo)); }
    // Where a cell shows on screen, in the view's coordinates.
    static QRect onScreen(ui::TramosTable* t, TramosModel::Campo campo, int row, QWidget* to)
    {
        const int c = column(t->model(), campo);
        ui::TramosGrid* g = c < TramosModel::FROZEN                ? t->frozen()
            : c >= t->model()->columnCount() - TramosModel::PINNED ? t->results()
                                                                   : t->scrolling();
        const QRect r = g->visualRect(t->model()->index(row, c));
        return QRect(g->viewport()->mapTo(to, r.topLeft()), r.size())
            .intersected(QRect(g->viewport()->mapTo(to, QPoint(0, 0)), g->viewport()->size()));
    }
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
    // The arrows cross the fixed results' edge too, both ways.
    QTest::keyClick(right, Qt::Key_Right);
    EXPECT_EQ(focused(), table->results());
    EXPECT_EQ(table->results()->currentIndex(), at(0, TramosModel::Campo::Vel));
    QTest::keyClick(table->results(), Qt::Key_Left);
    EXPECT_EQ(focused(), right);
    EXPECT_EQ(right->currentIndex(), at(0, TramosModel::Campo::PIni));
}

// In the calculator's share of a 1280-wide window (1280 less the 252-wide sidebar) a stretch's
// results show beside its name without scrolling sideways, in both methods; the intermediate
// figures come on demand and then the inputs scroll between the node columns and the results,
// which stay put.
TEST_F(TramosView, ResultsShowBesideTheNodesAt1280)
{
    calc->STATE_CIN.tramos = Json::array({ppr40("Dpto 301", "Baño 301", 6, 1, 30)});
    view->resize(1280 - 252, 800);
    QApplication::processEvents();
    for (const char* key : {"perdidas", "cinetico"}) {
        SCOPED_TRACE(key);
        calc->navGo(key, "ap");
        QApplication::processEvents();
        auto* t = view->findChild<ui::TramosTable*>(QString("tramos-") + key);
        ASSERT_NE(t, nullptr);
        QWidget* panel = view->panel(key);
        // Scrolled down to the table, as a user would.
        for (QWidget* w = t; w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w))
                area->ensureWidgetVisible(t->results(), 0, 0);
        QApplication::processEvents();
        const QRect shown = panel->visibleRegion().boundingRect();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(t->scrolling()->horizontalScrollBar()->maximum(), 0);  // the compact set fits
        // Narrower, the inputs scroll: the table never widens a panel in a 1024-wide window.
        EXPECT_LE(t->minimumSizeHint().width(), 560);
        for (auto campo : {TramosModel::Campo::De, TramosModel::Campo::A, TramosModel::Campo::Vel,
                 TramosModel::Campo::PFin, TramosModel::Campo::Estado}) {
            const QRect cell = onScreen(t, campo, 0, panel);
            EXPECT_GE(cell.width(), t->model()->col(column(t->model(), campo)).width - 1)
                << static_cast<int>(campo);  // wholly shown
            EXPECT_TRUE(shown.contains(cell)) << static_cast<int>(campo);
        }
        // "Dpto 301" fits its column.
        const QFontMetrics fm(t->frozen()->font());
        EXPECT_LE(fm.horizontalAdvance("Dpto 301") + 12, t->frozen()->columnWidth(0));

        auto* detail = t->findChild<QPushButton*>("tramos-detalle");
        ASSERT_NE(detail, nullptr);
        QTest::mouseClick(detail, Qt::LeftButton);
        QApplication::processEvents();
        QScrollBar* h = t->scrolling()->horizontalScrollBar();
        EXPECT_GT(h->maximum(), 0);
        const QRect estado = onScreen(t, TramosModel::Campo::Estado, 0, panel);
        h->setValue(h->maximum());
        QApplication::processEvents();
        EXPECT_EQ(onScreen(t, TramosModel::Campo::Estado, 0, panel), estado);
        EXPECT_TRUE(shown.contains(onScreen(t, TramosModel::Campo::De, 0, panel)));
        QTest::mouseClick(detail, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(h->maximum(), 0);
    }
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
    EXPECT_EQ(at(0, TramosModel::Campo::Mat).data(ui::RoleSub).toString(), "Ø 40.8");

    QTest::mouseClick(view->findChild<QPushButton*>("btn-perdidas-add"), Qt::LeftButton);
    EXPECT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(calc->STATE.tramos[2]["mat"], "PPR 40mm");  // the global pipe

    // A click on "✕" removes the stretch.
    const QModelIndex del = at(0, TramosModel::Campo::Elim);
    ui::TramosGrid* results = table->results();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualRect(del).center());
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

// The three fittings of a stretch are one column; a click opens their popup, whose changes go
// to the stretch's record at once.
TEST_F(TramosView, CineticoFittingsThroughTheirPopup)
{
    calc->STATE_CIN.tramos = Json::array();
    calc->navGo("cinetico", "ap");
    auto* t = view->findChild<ui::TramosTable*>("tramos-cinetico");
    ASSERT_NE(t, nullptr);
    QTest::mouseClick(view->findChild<QPushButton*>("btn-cinetico-add"), Qt::LeftButton);
    ASSERT_EQ(t->model()->rowCount(), 1);
    TramosModel* m = t->model();
    const QModelIndex fittings = m->index(0, column(m, TramosModel::Campo::Fittings));
    EXPECT_EQ(fittings.data().toString(), "Ninguno");
    EXPECT_TRUE(fittings.data(ui::RolePlaceholder).toBool());

    ui::TramosGrid* right = t->scrolling();
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, right->visualRect(fittings).center());
    QApplication::processEvents();
    auto* popup = t->findChild<ui::FittingsPopup*>("tramos-accesorios");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    auto* tipo = popup->findChild<QComboBox*>("fit-tipo-2");
    ASSERT_NE(tipo, nullptr);
    const int i = tipo->findText("Codo 90° (K=0.9)");
    ASSERT_GE(i, 0);
    tipo->setCurrentIndex(i);
    emit tipo->activated(i);
    auto* cant = popup->findChild<QLineEdit*>("fit-cant-2");
    ASSERT_NE(cant, nullptr);
    cant->setFocus();
    cant->selectAll();
    QTest::keyClicks(cant, "3");
    QTest::keyClick(cant, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["label"], "Codo 90°");
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["K"], 0.9);
    EXPECT_EQ(calc->STATE_CIN.tramos[0]["fit"][1]["cant"], 3);
    EXPECT_EQ(fittings.data().toString(), "3× Codo 90°");
    EXPECT_EQ(fittings.data(ui::RoleSub).toString(), "ΣK·n 2.70");
    EXPECT_EQ(fittings.data(ui::RoleShort).toString(), "3 acces.");
    EXPECT_EQ(static_cast<ui::Tone>(fittings.data(ui::RoleTone).toInt()), ui::Tone::Highlight);
    // The stretch's singular loss follows: K·n·V²/(2g) with the slot's own share.
    EXPECT_GT(t->model()->resultado(0).hk[1], 0);
    EXPECT_DOUBLE_EQ(t->model()->resultado(0).hk[0], 0);

    // Enter on the cell opens the popup from the keyboard too.
    popup->close();
    QApplication::processEvents();
    right->setFocus();
    right->setCurrentIndex(fittings);
    QTest::keyClick(right, Qt::Key_Return);
    QApplication::processEvents();
    int open = 0;
    for (auto* p : t->findChildren<ui::FittingsPopup*>())
        open += p->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1);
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
