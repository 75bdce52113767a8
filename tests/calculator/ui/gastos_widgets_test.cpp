/*
 * Drives the full calculator view through its widgets, as a user would, and checks the figures the
 * fields then show. The View fixture gives each test a fresh calculator built on fake services,
 * started with no arguments and shown in a 1280×800 light-themed view. Its find helper fails the
 * test, naming the widget, when no child has that object name. Its shown helper reads the label
 * that displays a field. Edits are followed by processEvents because the tables commit an edit
 * only once its key or click has been handled.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "calculator/modules/modules.h"
#include "calculator/ui/blocks/row_list.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct View : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 800);
        view->show();
    }
    template <class T>
    T* find(const char* name)
    {
        T* w = view->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString shown(const char* fieldId) { return find<QLabel>(fieldId)->text(); }
};

}  // namespace

TEST_F(View, AddingAFixtureRowThroughTheWidgetsUpdatesQi)
{
    // Before any change, the default rows give this group a QI of 302.0, and the checks below
    // compare against it.
    EXPECT_EQ(shown("qi-af"), "302.0");
    QTest::mouseClick(find<QPushButton>("btn-gastos-add-af"), Qt::LeftButton);
    auto* table = find<ui::RowListView>("gastos-rows-af");
    // The default list has six rows, so the added row is row 6.
    ASSERT_EQ(table->model()->rowCount(), 7);
    // Only the cell being edited has an editor.
    EXPECT_EQ(table->findChildren<QComboBox*>().size(), 0);
    auto* combo = qobject_cast<QComboBox*>(table->openEditor(6, 0));
    ASSERT_NE(combo, nullptr);
    // Each editor's name ends in the index of the row it edits.
    EXPECT_EQ(combo->objectName(), "art-sel-af-6");
    // Choose "Lavatorio" as a user would: by the item's text.
    const int lo = combo->findText("Lavatorio");
    ASSERT_GT(lo, 0);
    combo->setCurrentIndex(lo);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to reach the table's handler.
    emit combo->activated(lo);
    QCoreApplication::processEvents();
    auto* cant = qobject_cast<QLineEdit*>(table->openEditor(6, 2));
    ASSERT_NE(cant, nullptr);
    EXPECT_EQ(cant->objectName(), "art-cant-af-6");
    cant->setFocus();
    // Selecting all makes the typed 2 replace the cell's text instead of being added to it.
    cant->selectAll();
    QTest::keyClicks(cant, "2");
    QTest::keyClick(cant, Qt::Key_Return);
    QCoreApplication::processEvents();  // the table commits an edit once the key is handled
    // Two units raise QI by 16, from 302.0 to 318.0, which matches the row's 16 in column 4. The
    // second output must show whatever the field store holds.
    EXPECT_EQ(shown("qi-af"), "318.0");
    EXPECT_EQ(shown("qmp-af"), QString::fromStdString(calc->fields().text("qmp-af")));
    auto cell = [table](int r, int c) { return table->model()->index(r, c).data().toString(); };
    EXPECT_EQ(cell(6, 0), "Lavatorio");
    EXPECT_EQ(cell(6, 1), "Lo");
    EXPECT_EQ(cell(6, 4), "16");

    // "✕" removes its row.
    const QRect del = table->visualRect(table->model()->index(6, 5));
    // Column 5 holds the delete mark. Clicking the centre of that cell removes row 6, and QI
    // returns to 302.0.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, del.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(table->model()->rowCount(), 6);
    EXPECT_EQ(shown("qi-af"), "302.0");

    // The group headings of the choice cannot be chosen.
    combo = qobject_cast<QComboBox*>(table->openEditor(0, 0));
    ASSERT_NE(combo, nullptr);
    const int heading = combo->findText("── RIDAA Anexo 3 ──");
    ASSERT_GE(heading, 0);
    // Headings stay in the list but lack ItemIsEnabled, so they cannot be picked.
    EXPECT_FALSE(combo->model()->flags(combo->model()->index(heading, 0)) & Qt::ItemIsEnabled);
}

TEST_F(View, ClearBarThroughTheWidgets)
{
    // Clearing asks for confirmation first, and only the yes button of that bar clears.
    QTest::mouseClick(find<QPushButton>("cxLimpiar"), Qt::LeftButton);
    auto* yes = find<QPushButton>("cxClearYes");
    ASSERT_TRUE(yes->isVisible());
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_FALSE(yes->isVisible());
    EXPECT_EQ(shown("qi-af"), "—");
    // Clearing empties the whole list, default rows included, and the output then shows a dash
    // instead of a number.
    EXPECT_EQ(find<ui::RowListView>("gastos-rows-af")->model()->rowCount(), 0);
}

TEST_F(View, CatalogCellEditAndNamesAsPlainText)
{
    auto* catalog = find<ui::RowListView>("arts-catalog");
    QAbstractItemModel* rows = catalog->model();
    // The shared catalog starts with 20 fixtures, and row 4 is the one edited below.
    ASSERT_EQ(rows->rowCount(), 20);
    auto* qi = qobject_cast<QLineEdit*>(catalog->openEditor(4, 3));  // Lavatorio, QI AF
    ASSERT_NE(qi, nullptr);
    qi->setFocus();
    qi->selectAll();
    QTest::keyClicks(qi, "9");
    QTest::keyClick(qi, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Committing the edit writes straight into the calculator's catalog entry. The name column
    // then gains a pencil mark, and the restore column offers its tooltip.
    EXPECT_DOUBLE_EQ(calc->ARTS[4].qiAF, 9);
    EXPECT_EQ(rows->index(4, 1).data().toString(), "Lavatorio ✏");
    EXPECT_EQ(rows->index(4, 9).data(Qt::ToolTipRole).toString(), "Restaurar valores RIDAA originales");

    // "↺" restores the fixture's own figures.
    QTest::mouseClick(catalog->viewport(), Qt::LeftButton, {}, catalog->visualRect(rows->index(4, 9)).center());
    // Clicking the restore cell clears the modified flag and drops the mark from the name.
    QCoreApplication::processEvents();
    EXPECT_FALSE(calc->ARTS[4].modificado);
    EXPECT_EQ(rows->index(4, 1).data().toString(), "Lavatorio");

    // A name from the shared catalog is never read as markup.
    calc->fields().setText("art-error", "<b>x</b>");
    // After markup is set as the field's text, the label must stay in plain-text format, so the
    // tags show literally.
    EXPECT_EQ(find<QLabel>("art-error")->textFormat(), Qt::PlainText);
}

TEST_F(View, NavigationShowsOnePanelAndUnavailableModulesSaySo)
{
    // Any module not built yet.
    const ModuleDecl* pendiente = nullptr;
    // Takes the first module marked unavailable. When there is none, the test is skipped rather
    // than failed.
    for (const ModuleDecl& m : calc->modules())
        if (!m.available && !pendiente)
            pendiente = &m;
    if (!pendiente)
        GTEST_SKIP() << "every module is built";
    calc->navGo(pendiente->key, pendiente->category);
    QWidget* panel = view->findChild<QWidget*>(QString::fromStdString("panel-" + pendiente->key));
    ASSERT_NE(panel, nullptr);
    // Navigating shows that module's panel and hides the gastos panel.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>("panel-gastos")->isVisible());
    bool notice = false;
    for (QLabel* l : panel->findChildren<QLabel*>())
        notice = notice || l->text().contains("no está disponible");
    // An unavailable panel carries a notice label and has no compute button.
    EXPECT_TRUE(notice);
    EXPECT_EQ(panel->findChild<QPushButton*>("cxCalcular"), nullptr);  // nothing pretends to compute
}
