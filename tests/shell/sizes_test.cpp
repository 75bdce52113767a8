// The window at the sizes it must serve: 1024 × 640 (its minimum), 1280 × 800 (its default) and
// 1920 × 1080, with every built module filled in as an engineer would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "answered_dialogs.h"
#include "calculator/modules/modules.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "shell/bridge.h"
#include "shell/shell_window.h"

using namespace cx;
using namespace cx::shell;

namespace {

struct WindowSizes : ::testing::Test {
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
        shell->setMinimumSize(1024, 640);  // as the main window
        resize(1280, 800);
        shell->show();
        QApplication::setActiveWindow(shell.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }
    void resize(int w, int h)
    {
        shell->resize(w, h);
        QApplication::processEvents();
    }
    // A building's data in every built module, each computed.
    void fillIn()
    {
        calc->run("gastos", "add-af");
        calc->run("gastos", "calcular");
        calc->run("medidor", "add-uso");
        calc->run("medidor", "calcular");
        for (const auto& [id, text] : {std::pair{"arr-qmp", "90"}, {"arr-lreal", "40"}, {"arr-alt", "2"}})
            calc->typed(id, text);
        calc->run("arranque", "calcular");
        calc->run("perdidas", "add");
        calc->run("perdidas", "add");
        calc->run("perdidas", "calcular");
        calc->run("cinetico", "add");
        calc->run("cinetico", "calcular");
        for (const auto& [id, text] : {std::pair{"bom-hg", "25"}, {"bom-hf", "5"}, {"bom-pmin", "15"}})
            calc->typed(id, text);
        calc->run("bomba", "calcular");
        calc->typed("est-usuarios", "40");
        calc->typed("est-dot", "150");
        calc->run("estanque", "calcular");
    }
    std::vector<const ModuleDecl*> built() const
    {
        std::vector<const ModuleDecl*> out;
        for (const ModuleDecl& m : calc->modules())
            if (m.available)
                out.push_back(&m);
        return out;
    }
    // The ids of the choice fields of a form, nested cards included.
    static std::vector<std::string> choices(const std::vector<BlockDecl>& blocks)
    {
        std::vector<std::string> out;
        for (const BlockDecl& b : blocks) {
            for (const FieldDecl& f : b.fields)
                if (f.kind == FieldKind::Choice)
                    out.push_back(f.id);
            for (const std::string& id : choices(b.children))
                out.push_back(id);
        }
        return out;
    }
    QScrollArea* panels() { return shell->calculatorView()->findChild<QScrollArea*>("cxScroll"); }
    QRect inShell(const QWidget* w) { return QRect(w->mapTo(shell.get(), QPoint(0, 0)), w->size()); }
};

}  // namespace

// A panel never scrolls sideways and its "⚡ Calcular" stays in sight, down to the window's
// minimum width; on a wide screen a choice keeps a readable width.
TEST_F(WindowSizes, EveryBuiltPanelFitsTheWindow)
{
    fillIn();
    ASSERT_GE(built().size(), 7u);
    for (const QSize size : {QSize(1024, 640), QSize(1280, 800), QSize(1920, 1080)}) {
        resize(size.width(), size.height());
        for (const ModuleDecl* m : built()) {
            SCOPED_TRACE(m->key + " at " + std::to_string(size.width()));
            shell->openModule(m->key, m->category);
            QApplication::processEvents();
            QScrollArea* scroll = panels();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            // The panel's actions: "⚡ Calcular", or the buttons of a panel that computes nothing
            // itself (the report panel's documents).
            QWidget* panel = shell->calculatorView()->panel(m->key);
            QList<QPushButton*> acciones;
            if (m->toolbar.calcular)
                acciones = {panel->findChild<QPushButton*>("cxCalcular")};
            else if (m->key == "checklist")  // its actions stand in its own card
                acciones =
                    panel->findChildren<QPushButton*>(QRegularExpression("^chk-(marcar-listos|resetear|caratula)$"));
            else
                acciones = panel->findChildren<QPushButton*>(
                    QRegularExpression(QString::fromStdString("^btn-" + m->key + "-")));
            ASSERT_FALSE(acciones.isEmpty());
            for (QPushButton* accion : acciones) {
                ASSERT_NE(accion, nullptr);
                const QRect button(accion->mapTo(scroll->viewport(), QPoint(0, 0)), accion->size());
                EXPECT_TRUE(accion->isVisible()) << accion->objectName().toStdString();
                EXPECT_GE(button.left(), 0);
                EXPECT_LE(button.right(), scroll->viewport()->width()) << accion->objectName().toStdString();
            }

            if (size.width() < 1920)
                continue;
            for (const std::string& id : choices(m->blocks))
                if (auto* c = scroll->widget()->findChild<QComboBox*>(QString::fromStdString(id));
                    c && c->isVisible()) {
                    EXPECT_LE(c->width(), 420) << id;
                }
            for (const QTableView* t : scroll->widget()->findChildren<QTableView*>())
                if (t->property("cxRows").toBool() && t->isVisible())
                    for (int c = 0; c < t->model()->columnCount(); ++c)
                        if (t->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch) {
                            EXPECT_LE(t->columnWidth(c), 460) << t->objectName().toStdString();
                        }
        }
    }
}

// In a low window the sidebar scrolls; its items keep their height instead of being squeezed.
TEST_F(WindowSizes, TheSidebarScrollsInALowWindow)
{
    shell->openModule("gastos", "ap");  // the longest group open
    resize(1024, 640);
    auto* side = shell->findChild<QScrollArea*>("shSideScroll");
    ASSERT_NE(side, nullptr);
    EXPECT_GT(side->verticalScrollBar()->maximum(), 0);
    const QList<QPushButton*> items = side->widget()->findChildren<QPushButton*>();
    ASSERT_GE(items.size(), 20);
    for (const QPushButton* b : items)
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
    for (const QLabel* l : side->widget()->findChildren<QLabel*>())
        if (l->isVisible()) {
            EXPECT_GE(l->height(), l->sizeHint().height()) << l->text().toStdString();
        }

    QPushButton* ayuda = nullptr;
    for (QPushButton* b : items)
        if (b->property("screenId").toString() == "ayuda")
            ayuda = b;
    ASSERT_NE(ayuda, nullptr);
    side->verticalScrollBar()->setValue(side->verticalScrollBar()->maximum());
    const QRect shown(ayuda->mapTo(side->viewport(), QPoint(0, 0)), ayuda->size());
    EXPECT_TRUE(side->viewport()->rect().contains(shown));
}

// The header gives way in a set order: the country's name and the user's name and role show
// from 1280 wide and go below; at any width no item covers another or leaves the header.
TEST_F(WindowSizes, TheHeaderDropsItemsCleanly)
{
    struct Case {
        int width;
        bool collapsed;
        bool countryName;
        bool userName;
    };
    const Case cases[] = {
        {1920, false, true, true},
        {1280, false, true, true},
        {1100, false, false, true},
        {1024, false, false, false},
        {1024, true, true, true},  // the folded sidebar leaves the header room for them
        {1280, false, true, true},
    };
    shell->openModule("perdidas", "ap");  // a long breadcrumb
    auto* header = shell->findChild<QFrame*>("shHeader");
    auto* crumb = shell->findChild<QLabel*>("shCrumb");
    auto* country = shell->findChild<QPushButton*>("shCountry");
    auto* userName = shell->findChild<QLabel*>("shUserName");
    auto* search = shell->findChild<QLineEdit*>("shSearch");
    auto* kbd = search->findChild<QLabel*>("shKbd");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.collapsed ? " folded" : ""));
        if (shell->sidebarCollapsed() != c.collapsed)
            shell->toggleSidebar();
        resize(c.width, 800);
        EXPECT_EQ(country->text().contains("Chile"), c.countryName);
        EXPECT_EQ(userName->isVisible(), c.userName);

        // Left to right, each item ends before the next begins, all inside the header.
        std::vector<QRect> row{inShell(crumb)};
        for (QWidget* w : header->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w != crumb && !w->objectName().startsWith("shKicker"))
                row.push_back(inShell(w));
        std::sort(row.begin(), row.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LT(row[i - 1].right(), row[i].left());
        EXPECT_LE(row.back().right(), inShell(header).right());
        // The breadcrumb's text fits its label, and "Ctrl K" shows whole or not at all.
        EXPECT_LE(crumb->sizeHint().width(), crumb->width() + 1) << crumb->text().toStdString();
        if (kbd->isVisible()) {
            EXPECT_TRUE(search->rect().contains(QRect(kbd->pos(), kbd->size())));
        }
    }
}

// The first frame of a panel is already its final one: nothing is laid out a turn later (the
// length of the panels' scroll bar aside, which a catalog far below may still change).
TEST_F(WindowSizes, APanelIsLaidOutBeforeItsFirstFrame)
{
    resize(1024, 640);
    for (const ModuleDecl* m : built()) {
        SCOPED_TRACE(m->key);
        shell->showScreen("inicio");
        QApplication::processEvents();
        shell->openModule(m->key, m->category);
        auto frame = [this] {
            QImage image = shell->grab().toImage();
            QPainter(&image).fillRect(inShell(panels()->verticalScrollBar()), Qt::black);
            return image;
        };
        const QImage first = frame();
        QApplication::processEvents();
        EXPECT_TRUE(first == frame());
    }
}

// "✓ Auto-guardado" appears in room kept for it: the project name does not change width.
TEST_F(WindowSizes, TheProjectNameKeepsItsWidth)
{
    shell->openModule("gastos", "ap");
    auto* name = shell->calculatorView()->findChild<QLineEdit*>("globalProjectName");
    auto* saved = shell->calculatorView()->findChild<QLabel*>("cxAutoSaved");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(saved, nullptr);
    const int width = name->width();
    calc->typed("globalProjectName", "Edificio Ñuñoa");
    fake.scheduler.advance(1500);
    QApplication::processEvents();
    ASSERT_TRUE(saved->isVisible());
    EXPECT_EQ(name->width(), width);
}

// A field whose label wraps to two lines keeps its input level with its neighbours': the head-loss
// panel's third boundary field ("QMP Tramo 1 — L/min (auto desde QI si vacío)") wraps at 1024.
TEST_F(WindowSizes, InputsOfARowLineUpWhenALabelWraps)
{
    resize(1024, 640);
    shell->openModule("perdidas", "ap");
    QApplication::processEvents();
    QWidget* panel = shell->calculatorView()->panel("perdidas");
    int y = -1;
    for (const char* id : {"p-inicial", "p-minima", "qmp-inicial-p"}) {
        auto* e = panel->findChild<QLineEdit*>(id);
        ASSERT_NE(e, nullptr) << id;
        const int top = e->mapTo(panel, QPoint(0, 0)).y();
        if (y >= 0) {
            EXPECT_EQ(top, y) << id;
        }
        y = top;
    }
}
