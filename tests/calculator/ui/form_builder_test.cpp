#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "calculator/core/calculadora.h"
#include "calculator/ui/form_builder.h"
#include "fake_services.h"

using namespace cx;

namespace {

FieldDecl numero(const char* id)
{
    FieldDecl f;
    f.id = id;
    f.label = id;
    f.initial = "1";
    return f;
}

BlockDecl tarjeta(const char* titulo, FieldDecl f)
{
    BlockDecl b;
    b.title = titulo;
    b.fields.push_back(std::move(f));
    return b;
}

ModuleDecl conPestanas(int* entradas)
{
    ModuleDecl m;
    m.key = "prueba";
    m.panelTitle = "Prueba";
    m.available = true;
    m.blocks.push_back(subTabs("prueba-tab",
        {{"uno", "1. Uno", {tarjeta("Primera", numero("campo-uno"))}},
            {"dos", "2. Dos", {tarjeta("Segunda", numero("campo-dos"))}}}));
    m.onInput["prueba-tab"] = [entradas](Calculadora&) { ++*entradas; };
    return m;
}

QWidget* pagina(QWidget& panel, const char* key)
{
    return panel.findChild<QWidget*>(QString("page-") + key);
}

}  // namespace

// One page shown at a time, by the key the bar's field holds; a click on a tab types it; the
// fields of a hidden page exist; a page's cards are the panel's own cards.
TEST(SubPestanas, ShowOnePageByTheFieldAndTypeTheKeyOnAClick)
{
    test::FakeServices fake;
    int entradas = 0;
    std::vector<ModuleDecl> mods;
    mods.push_back(conPestanas(&entradas));
    Calculadora calc(fake.services(), std::move(mods));
    EXPECT_EQ(calc.fields().text("prueba-tab"), "uno");
    EXPECT_TRUE(calc.fields().has("campo-dos"));

    ui::ModulePanel panel(calc, calc.modules().front());
    panel.resize(900, 600);
    panel.show();
    QApplication::processEvents();
    EXPECT_TRUE(pagina(panel, "uno")->isVisible());
    EXPECT_FALSE(pagina(panel, "dos")->isVisible());
    // A page is built when it is first shown, with what the fields hold then.
    EXPECT_EQ(pagina(panel, "dos")->findChild<QLineEdit*>("campo-dos"), nullptr);
    calc.fields().setText("campo-dos", "7.5");
    for (QFrame* card : pagina(panel, "uno")->findChildren<QFrame*>())
        EXPECT_NE(card->objectName(), "cxSubCard");

    QPushButton* dos = nullptr;
    for (QPushButton* b : panel.findChildren<QPushButton*>("cxSubTab"))
        if (b->property("tabKey").toString() == "dos")
            dos = b;
    ASSERT_NE(dos, nullptr);
    dos->click();
    EXPECT_EQ(calc.fields().text("prueba-tab"), "dos");
    EXPECT_EQ(entradas, 1);
    EXPECT_TRUE(dos->isChecked());
    EXPECT_FALSE(pagina(panel, "uno")->isVisible());
    EXPECT_TRUE(pagina(panel, "dos")->isVisible());
    auto* campoDos = pagina(panel, "dos")->findChild<QLineEdit*>("campo-dos");
    ASSERT_NE(campoDos, nullptr);
    EXPECT_TRUE(campoDos->isVisible());
    EXPECT_EQ(campoDos->text(), "7.5");

    dos->click();  // the tab shown stays shown
    EXPECT_TRUE(dos->isChecked());
    EXPECT_TRUE(pagina(panel, "dos")->isVisible());

    calc.fields().setText("prueba-tab", "uno");
    EXPECT_TRUE(pagina(panel, "uno")->isVisible());
    EXPECT_FALSE(dos->isChecked());
}

// The panel's title sits beside its toolbar while it holds on one line there, goes above the
// toolbar when beside it it would break but above it it holds on one line (no word left alone on
// a second line), and stays beside it when it breaks either way.
TEST(PanelHead, TheTitleGoesAboveTheToolbarRatherThanLeaveAWordAlone)
{
    struct Case {
        std::string title;
        double share;  // of the one-line title's width left beside the toolbar
        int extra;     // pixels more (or less) beside it
        bool above;
    };
    std::string largo = "Dimensionamiento de Bomba AP";
    for (int i = 0; i < 8; ++i)
        largo += " con verificación de NPSH y curva del sistema";
    const Case cases[] = {
        {"Dimensionamiento de Bomba AP", 1, 12, false}, {"Dimensionamiento de Bomba AP", 1, -30, true},
        {largo, 0.6, 0, false},  // two lines beside, two above too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.substr(0, 40) + " / " + std::to_string(c.share) + " / " + std::to_string(c.extra));
        test::FakeServices fake;
        ModuleDecl m;
        m.key = "prueba";
        m.panelTitle = c.title;
        m.available = true;
        m.tutorialPage = "prueba";
        m.toolbar.limpiar = true;
        m.toolbar.calcular = true;
        m.blocks.push_back(tarjeta("Primera", numero("campo-uno")));
        std::vector<ModuleDecl> mods;
        mods.push_back(std::move(m));
        Calculadora calc(fake.services(), std::move(mods));
        ui::ModulePanel panel(calc, calc.modules().front());
        panel.resize(1600, 600);
        panel.show();
        QApplication::processEvents();
        auto* title = panel.findChild<QLabel*>("cxPanelTitle");
        ASSERT_NE(title, nullptr);
        QWidget* head = title->parentWidget();
        QWidget* toolbar = nullptr;
        for (QWidget* w : head->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != title)
                toolbar = w;
        ASSERT_NE(toolbar, nullptr);
        const int line = title->fontMetrics().lineSpacing();
        const auto lines = [&](int width) { return (title->heightForWidth(width) + line / 2) / line; };
        int oneLine = 1, wide = 20000;  // the narrowest width that holds the title on one line
        while (oneLine < wide) {
            const int mid = (oneLine + wide) / 2;
            if (lines(mid) <= 1)
                wide = mid;
            else
                oneLine = mid + 1;
        }
        const int width = int(oneLine * c.share) + 8 + toolbar->sizeHint().width() + c.extra;
        head->resize(width, head->heightForWidth(width));
        EXPECT_EQ(toolbar->y() > title->geometry().bottom(), c.above);
        if (c.above)
            EXPECT_EQ(lines(title->width()), 1);
        else
            EXPECT_EQ(toolbar->y(), 0);
    }
}
