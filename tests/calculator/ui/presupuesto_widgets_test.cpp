// The quotation panel in the real view: the typical-items strip, the item table edited in place,
// leaving and re-entering the panel, "Nueva" after a save, the signature's size and the printable
// quotation in the print overlay, read back with Poppler's pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "calculator/modules/modules.h"
#include "calculator/modules/tools/presupuesto.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/report/print_overlay.h"
#include "calculator/ui/tools/presupuesto_widgets.h"
#include "fake_services.h"

using namespace cx;
namespace pres = cx::presupuesto;

namespace {

// Each test opens the quotation panel in a fresh calculator whose fake prompt answers yes to any
// confirmation. A temporary directory holds the files the tests write.
struct PresupuestoPanel : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    QTemporaryDir tmp;

    void SetUp() override
    {
        fake.prompt.answer = true;
        calc = makeCalculadora(fake.services());
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        abrir();
    }
    void abrir()
    {
        calc->navGo("presupuesto", "tools");
        settle();
    }
    void settle()
    {
        // Two passes, so that events posted while the first pass runs are also handled before a
        // check reads the widgets.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    template <class T>
    T* find(const QString& name)
    {
        T* w = view->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name)
    {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    QString texto(const QString& name)
    {
        auto* l = find<QLabel>(name);
        // Returns an empty string when the label is missing, after find has already failed the
        // test.
        return l ? l->text() : QString();
    }
    QStringList descripciones()
    {
        QStringList out;
        // Item rows are named pres-desc-0, pres-desc-1 and so on. The list ends at the first
        // missing index, so it relies on the names staying consecutive.
        for (int i = 0;; ++i) {
            auto* e = view->findChild<QLineEdit*>(QStringLiteral("pres-desc-%1").arg(i));
            if (!e)
                return out;
            out << e->text();
        }
    }
    void escribir(const QString& name, const QString& text)
    {
        auto* e = find<QLineEdit>(name);
        ASSERT_NE(e, nullptr);
        e->setFocus();
        // Selecting all makes the typed text replace the field's content. The Tab then moves focus
        // away, and the panel is expected to take the value at that point.
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
};

}  // namespace

TEST_F(PresupuestoPanel, PresetsEditsAndRowActions)
{
    // With no items, the empty-table notice shows and the preset strip starts closed.
    EXPECT_TRUE(find<QLabel>("pres-items-vacio")->isVisible());
    auto* strip = find<QWidget>("pres-presets-cerrar");
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible());
    click("btn-presupuesto-presets");
    EXPECT_TRUE(strip->isVisible());
    auto* largo = find<QPushButton>("pres-preset-0");
    // A long preset's button text is cut with an ellipsis, while its tooltip keeps the full
    // description.
    EXPECT_TRUE(largo->text().endsWith(QString::fromUtf8("…")));
    EXPECT_TRUE(largo->toolTip().endsWith(QString::fromUtf8("especificaciones técnicas")));
    click("pres-preset-0");
    // Picking a preset closes the strip, so the strip is reopened before each further pick.
    EXPECT_FALSE(strip->isVisible());
    click("btn-presupuesto-presets");
    click("pres-preset-9");
    click("btn-presupuesto-blanco");
    // Preset 0, preset 9 and a blank row make three items.
    ASSERT_EQ(descripciones().size(), 3);

    // A comma is read as the decimal mark: 2,5 units of preset 9 give 212.500, so its unit price
    // is 85.000. The display groups thousands with a point.
    escribir("pres-cant-1", "2,5");
    EXPECT_EQ(texto("pres-sub-1"), "$ 212.500");
    escribir("pres-desc-2", "Visita extra");
    escribir("pres-pu-2", "1234,7");
    // The typed price 1234,7 is shown rounded to 1.235.
    EXPECT_EQ(texto("pres-sub-2"), "$ 1.235");
    // 350.000 + 212.500 + 1.234,7 = 563.734,7, which is shown as 563.735.
    EXPECT_EQ(texto(pres::CAMPO_SUBTOTAL), "$ 563.735");
    find<QCheckBox>(pres::CAMPO_IVA)->click();
    settle();
    // Ticking IVA adds about 19% of the subtotal, 107.110, and the expected total 670.845 is the
    // sum of the two shown figures.
    EXPECT_EQ(texto(pres::CAMPO_IVA_MONTO), "$ 107.110");
    EXPECT_EQ(texto(pres::CAMPO_TOTAL), "$ 670.845");

    click("pres-subir-2");  // "Visita extra" one up
    EXPECT_EQ(descripciones()[1], "Visita extra");
    // Moving the first row up leaves the order unchanged.
    click("pres-subir-0");  // the first one stays
    EXPECT_EQ(descripciones()[1], "Visita extra");
    // Duplicating row 1 inserts the copy right after it, with the same subtotal.
    click("pres-duplicar-1");
    ASSERT_EQ(descripciones().size(), 4);
    EXPECT_EQ(descripciones()[2], "Visita extra");
    EXPECT_EQ(texto("pres-sub-2"), "$ 1.235");
    click("pres-bajar-3");  // the last one stays
    click("pres-eliminar-0");
    ASSERT_EQ(descripciones().size(), 3);
    EXPECT_EQ(descripciones()[0], "Visita extra");
    // Removing the first preset leaves two copies of the visit and preset 9. The expected 214.970
    // equals 1.235 + 1.235 + 212.500, the sum of the shown row subtotals.
    EXPECT_EQ(texto(pres::CAMPO_SUBTOTAL), "$ 214.970");
}

// A negative quantity is refused with a message; the field shows the value kept.
TEST_F(PresupuestoPanel, NegativeEntryRefused)
{
    click("btn-presupuesto-presets");
    click("pres-preset-0");
    escribir("pres-cant-0", "-3");
    EXPECT_NE(calc->toastText().find("no admite valores negativos"), std::string::npos) << calc->toastText();
    // After the refusal, the field goes back to the kept quantity 1, and both subtotal and total
    // stay at the preset's 350.000.
    EXPECT_EQ(find<QLineEdit>("pres-cant-0")->text(), "1");
    EXPECT_EQ(texto("pres-sub-0"), "$ 350.000");
    EXPECT_EQ(texto(pres::CAMPO_TOTAL), "$ 350.000");
}

// Leaving the panel and coming back shows the same items; "Nueva" after a save empties them and
// proposes the next number.
TEST_F(PresupuestoPanel, LeaveReenterAndNew)
{
    click("btn-presupuesto-presets");
    click("pres-preset-2");
    escribir("pres-desc-0", "Tramitacion ESSAL");
    // Going to another panel and back must show the stored items again, with the edited
    // description kept.
    calc->navGo("gastos", "ap");
    settle();
    abrir();
    ASSERT_EQ(descripciones(), QStringList{"Tramitacion ESSAL"});

    auto* numero = find<QLineEdit>("pres-numero");
    EXPECT_EQ(numero->text(), "COT-2025-001");
    click("btn-presupuesto-guardar");
    EXPECT_EQ(calc->toastText(), "Cotización guardada");
    click("btn-presupuesto-nueva");
    EXPECT_TRUE(descripciones().isEmpty());
    // After the save, Nueva empties the items and the proposed number's counter rises by one. The
    // emptied state also survives leaving and re-entering the panel.
    EXPECT_EQ(numero->text(), "COT-2025-002");
    calc->navGo("gastos", "ap");
    settle();
    abrir();
    EXPECT_TRUE(descripciones().isEmpty());
    click("btn-presupuesto-cargar");
    // Loading brings back the saved quotation's items.
    EXPECT_EQ(descripciones(), QStringList{"Tramitacion ESSAL"});
}

TEST_F(PresupuestoPanel, OversizedSignatureRefused)
{
    const QString grande = tmp.filePath("grande.png");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes an eight-byte header followed by 500,000 zero bytes, a size the panel is expected
        // to refuse.
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500'000, '\0'));
    }
    // The chooser is replaced so the click picks this file without a dialog. Afterwards it is
    // reset to return an empty path, so no later click picks the file up.
    ui::setElegirFirma([grande] { return grande; });
    click("pres-firma-input");
    ui::setElegirFirma([] { return QString(); });
    EXPECT_EQ(calc->toastText(), "La imagen de firma no debe superar 500 KB");
    EXPECT_FALSE(fake.settings.get(pres::CLAVE_FIRMA));
    // The refused image is not stored in the settings, and the empty-signature placeholder stays
    // shown.
    EXPECT_TRUE(find<QLabel>("pres-firma-vacia")->isVisible());
}

// The printable quotation in the print overlay: A4 portrait, and its PDF holds the panel's figures.
TEST_F(PresupuestoPanel, PrintableQuotationHoldsTheFigures)
{
    click("btn-presupuesto-pdf");
    // With no items, the export is refused and no print overlay opens.
    EXPECT_EQ(calc->toastText(), "Agregue al menos un ítem antes de exportar");
    EXPECT_EQ(view->printOverlay(), nullptr);
    click("btn-presupuesto-presets");
    click("pres-preset-0");
    click("btn-presupuesto-presets");
    click("pres-preset-9");
    // A point is also read as the decimal mark: 2.5 units again give 212.500.
    escribir("pres-cant-1", "2.5");
    find<QCheckBox>(pres::CAMPO_IVA)->click();
    escribir("pres-cli-nombre", "Inmobiliaria Lagos & Cia.");
    click("btn-presupuesto-pdf");
    ui::PrintOverlay* overlay = view->printOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    const QByteArray pdf = overlay->pdf();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString ruta = tmp.filePath("cot.pdf");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    QProcess p;
    p.start("pdfinfo", {ruta});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // pdfinfo reports the page size in points. 595 by 841 or 842 is A4 portrait, and the pattern
    // allows either rounding of the height.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +595(\\.[0-9]+)? x 84[12]"))) << info.toStdString();
    p.start("pdftotext", {"-layout", ruta, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Expected figures: 350.000 + 212.500 = 562.500, IVA 106.875 is 19% of that, and the total is
    // 562.500 + 106.875 = 669.375.
    for (const char* esperado : {"COTIZACIÓN", "N° COT-2025-001", "Inmobiliaria Lagos & Cia.", "$ 350.000", "$ 212.500",
             "$ 562.500", "$ 106.875", "$ 669.375", "TOTAL (con IVA):"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}
