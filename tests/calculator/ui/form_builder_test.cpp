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
