// The report panel in the real view: a module's "📄 PDF", the export selection, the viewer and
// the print overlay with its section selector and zoom, the PDF file (read back with Poppler's
// pdftotext and pdffonts) and the issuer card.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "calculator/modules/modules.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/reports/emisor.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/report/export_dialog.h"
#include "calculator/ui/report/print_overlay.h"
#include "calculator/ui/report/report_widgets.h"
#include "fake_services.h"
#include "qt_wait.h"

using namespace cx;

namespace {

// Fixture for the report tests. It builds the full calculator on fake services, shows the view and
// names the project. It then leaves a single cold-water artefact row with quantity 3, enters the
// tank's users and allowance, and runs the tank calculation, so every report has values to print.
// tmp holds the PDFs handed to Poppler's tools.
struct Informe : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    QTemporaryDir tmp;

    void SetUp() override
    {
        fake.prompt.answer = false;  // never open a saved file from a test
        calc = makeCalculadora(fake.services());
        calc->start({});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        // The project name reaches the exported file names with its spaces turned into
        // underscores, as in "Caudalix_estanque_Edificio_Los_Aromos.xls".
        calc->typed("rep-proyecto", "Edificio Los Aromos");
        // Both artefact lists are emptied so that the row added next is the only one, at index 0.
        calc->STATE.gastos.af.clear();
        calc->STATE.gastos.ac.clear();
        gastos::addArtRow(*calc, "af");
        gastos::selArt(*calc, "af", 0, "Lo");
        gastos::updArtCant(*calc, "af", 0, "3");
        calc->typed("est-usuarios", "10");
        calc->typed("est-dot", "150");
        // Computing the tank here is what puts figures such as "1.80" into the tank's memoria.
        calc->run("estanque", "calcular");
    }
    // Two passes, because events posted while the first pass is being handled are only delivered
    // by the second.
    void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // A failed ASSERT here returns from this helper only, not from the calling test, which then
    // goes on.
    void click(QWidget* root, const char* name)
    {
        auto* b = root->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Navigates under the module's own category, so callers only need to name the module.
    void abrir(const char* modulo)
    {
        calc->navGo(modulo, calc->module(modulo)->category);
        settle();
    }
    // Text of a PDF as Poppler reads it (the peer a user's viewer stands for).
    QString textoPdf(const QByteArray& pdf, const char* programa = "pdftotext")
    {
        // Each call overwrites the same file in the temporary directory.
        const QString ruta = tmp.filePath("doc.pdf");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QProcess p;
        // With "-layout" and "-", pdftotext keeps the page layout and writes to standard output;
        // any other tool, such as pdffonts, is given only the path.
        if (QString(programa) == "pdftotext")
            p.start(programa, {"-layout", ruta, "-"});
        else
            p.start(programa, {ruta});
        // Waits up to 60 s; on a non-zero exit the tool's standard error is shown with the
        // failure.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// A module's "📄 PDF" opens the print overlay on that module's section alone. It has no chips, so
// the artefact flows are absent while the project's and the tank's values are present.
TEST_F(Informe, ModulePdfHoldsItsSectionOnlyAndPrintsItsValuesAndEmoji)
{
    abrir("estanque");
    click(view->panel("estanque"), "cxPdf");
    ui::PrintOverlay* overlay = view->printOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(calc->toastText(), "PDF listo — pulse \"⬇ Exportar a PDF\" o \"💾 Guardar PDF\"");
    EXPECT_TRUE(overlay->chips().empty());  // a print document has no section selector

    // The overlay renders its document to PDF bytes, which must begin with the PDF header before
    // they are parsed.
    const QByteArray pdf = overlay->pdf();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString texto = textoPdf(pdf);
    for (const char* esperado : {"CAUDALIX", "MEMORIA DE CÁLCULO — ESTANQUE AP", "Edificio Los Aromos",
             "Estanque Agua Potable", "1.80", "Catálogo recomendado"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("Gastos por Artefacto"));
    // The catalog note's "📦" prints in black and white from the emoji face of the documents.
    EXPECT_TRUE(textoPdf(pdf, "pdffonts").contains("Symbola"));
}

// The memoria on screen is measured on a document of its own: its smallest size and its height at
// each width are what QLabel measures for the same text, font and box.
TEST_F(Informe, TheMemoriaMeasuresAsQLabel)
{
    // Generating the report fills the label that the measurement is compared against.
    abrir("reporte");
    calc->run("reporte", "generar");
    settle();
    auto* memoria = view->panel("reporte")->findChild<QLabel*>("report-content");
    ASSERT_NE(memoria, nullptr);
    ASSERT_TRUE(memoria->text().contains("Estanque"));
    // A plain QLabel set up like the memoria serves as the reference. It has the same parent and
    // object name, so style-sheet selectors match both, and the same style, format, wrapping,
    // alignment, interaction flags and text.
    QLabel plain(memoria->parentWidget());
    plain.setObjectName("report-content");
    plain.setStyleSheet(memoria->styleSheet());
    plain.setTextFormat(Qt::RichText);
    plain.setWordWrap(true);
    plain.setAlignment(memoria->alignment());
    plain.setTextInteractionFlags(memoria->textInteractionFlags());
    plain.setText(memoria->text());
    // Polishing applies the style sheet, so the fonts are compared as they will be used.
    plain.ensurePolished();
    ASSERT_EQ(plain.font(), memoria->font());
    EXPECT_EQ(memoria->minimumSizeHint(), plain.minimumSizeHint());
    // Widths include 0 and an odd value, so the edge cases of the measurement are covered too.
    for (const int width : {0, 320, 641, 900, 1500})
        EXPECT_EQ(memoria->heightForWidth(width), plain.heightForWidth(width)) << width;
    // A new memoria is measured anew.
    calc->typed("rep-proyecto", "Otro nombre de proyecto bastante más largo que el anterior");
    calc->run("reporte", "generar");
    settle();
    plain.setText(memoria->text());
    for (const int width : {320, 900})
        EXPECT_EQ(memoria->heightForWidth(width), plain.heightForWidth(width)) << width;
}

// Repeated clicks pin the zoom at 2.0 and at 0.5, and the label reads "50 %". The PDF's text is
// the same after zooming as before, so zoom affects only the screen.
TEST_F(Informe, ZoomStaysWithinItsBoundsAndNeverReachesThePrint)
{
    click(view->panel("estanque"), "cxPdf");
    ui::PrintOverlay* overlay = view->printOverlay();
    const QString antes = textoPdf(overlay->pdf());
    for (int i = 0; i < 15; ++i)
        click(overlay, "cxZoomMas");
    EXPECT_DOUBLE_EQ(overlay->zoom(), 2.0);
    EXPECT_EQ(textoPdf(overlay->pdf()), antes);
    for (int i = 0; i < 20; ++i)
        click(overlay, "cxZoomMenos");
    EXPECT_DOUBLE_EQ(overlay->zoom(), 0.5);
    EXPECT_EQ(overlay->findChild<QLabel*>("cxZoomValor")->text(), "50 %");
    click(overlay, "cxCerrarImpresion");
    EXPECT_FALSE(overlay->isVisible());
}

// With nothing ticked, accepting keeps the dialog open and shows the error. With only the tank
// ticked, the full memoria carries that section alone. Opening the dialog again shows every box
// ticked.
TEST_F(Informe, ExportSelectionRefusesNothingAndCarriesOnlyWhatIsTicked)
{
    abrir("reporte");
    click(view->panel("reporte"), "btn-reporte-pdf-completo");
    auto* dialogo = view->findChild<ui::ExportDialog*>();
    ASSERT_NE(dialogo, nullptr);
    click(dialogo, "cxMarcarNinguno");
    click(dialogo, "cxExportAceptar");
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(dialogo->findChild<QLabel*>("cxError")->text(), "⚠ Seleccione al menos un informe.");

    dialogo->findChild<QCheckBox*>("sel-estanque")->setChecked(true);
    click(dialogo, "cxExportAceptar");
    settle();
    ui::PrintOverlay* overlay = view->printOverlay();
    ASSERT_NE(overlay, nullptr);
    const QString texto = overlay->documento()->toPlainText();
    EXPECT_TRUE(texto.contains("MEMORIA DE CÁLCULO — MEMORIA DE CÁLCULO COMPLETA"));
    EXPECT_TRUE(texto.contains("Estanque Agua Potable"));
    EXPECT_FALSE(texto.contains("Gastos por Artefacto"));

    // The choice lived for that export only.
    click(view->panel("reporte"), "btn-reporte-pdf-completo");
    auto* otra = view->findChild<ui::ExportDialog*>();
    ASSERT_NE(otra, nullptr);
    // Every box is ticked again, so the earlier choice did not carry over.
    for (QCheckBox* c : otra->casillas())
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    click(otra, "cxExportCancelar");
}

// "📊 Excel" of a module and "📊 Excel completo" after the selection offer the spreadsheet file.
TEST_F(Informe, ExcelButtonsOfferTheSpreadsheet)
{
    // A module's file is named Caudalix_<module>_<project>.xls, and the selection export uses
    // "all" in place of the module key.
    abrir("estanque");
    click(view->panel("estanque"), "cxExcel");
    ASSERT_FALSE(fake.documents.offers.empty());
    EXPECT_EQ(fake.documents.offers.back().name, "Caudalix_estanque_Edificio_Los_Aromos.xls");
    EXPECT_EQ(calc->toastText(), "Excel descargado: Caudalix_estanque_Edificio_Los_Aromos.xls");

    abrir("reporte");
    click(view->panel("reporte"), "btn-reporte-excel-completo");
    auto* dialogo = view->findChild<ui::ExportDialog*>();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(dialogo->windowTitle().endsWith("Excel completo"));
    click(dialogo, "cxMarcarNinguno");
    dialogo->findChild<QCheckBox*>("sel-gastos")->setChecked(true);
    click(dialogo, "cxExportAceptar");
    // x refers into the last offer's bytes and is read only while the list of offers is left
    // unchanged.
    const std::string& x = fake.documents.offers.back().bytes;
    EXPECT_EQ(fake.documents.offers.back().name, "Caudalix_all_Edificio_Los_Aromos.xls");
    EXPECT_NE(x.find("Gastos por Artefacto - Agua Fria (AF)"), std::string::npos);
    EXPECT_EQ(x.find("Estanque Agua Potable"), std::string::npos);
    // An Excel export builds no print document, so the overlay either does not exist or is hidden.
    EXPECT_TRUE(view->printOverlay() == nullptr || !view->printOverlay()->isVisible());  // no print document
}

// "📝 Word" of a module, "📝 Word completo" through the selection, "📋 Resumen ejecutivo" and
// "📋 Exportar EETT" with its tick boxes: each offers its document and says so once it is saved.
TEST_F(Informe, WordButtonsOfferTheirDocuments)
{
    // Each Word-type export adds exactly one offer, so the counts 1 to 4 follow the four buttons
    // in order.
    abrir("gastos");
    click(view->panel("gastos"), "cxWord");
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_gastos_Edificio_Los_Aromos.doc");
    EXPECT_EQ(calc->toastText(), "Word descargado: Caudalix_gastos_Edificio_Los_Aromos.doc");

    abrir("reporte");
    ui::ModulePanel* panel = view->panel("reporte");
    click(panel, "btn-reporte-word-completo");
    auto* dialogo = view->findChild<ui::ExportDialog*>();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8("🖨️ ¿Qué informes incluir? · Word completo"));
    click(dialogo, "cxMarcarNinguno");
    dialogo->findChild<QCheckBox*>("sel-estanque")->setChecked(true);
    click(dialogo, "cxExportAceptar");
    ASSERT_EQ(fake.documents.offers.size(), 2u);
    EXPECT_EQ(fake.documents.offers[1].name, "Caudalix_all_Edificio_Los_Aromos.doc");
    // Word documents carry their section headings in upper case, and only the ticked section is
    // included.
    EXPECT_NE(fake.documents.offers[1].bytes.find("ESTANQUE AGUA POTABLE"), std::string::npos);
    EXPECT_EQ(fake.documents.offers[1].bytes.find("GASTOS POR ARTEFACTO"), std::string::npos);

    click(panel, "btn-reporte-resumen-word");
    ASSERT_EQ(fake.documents.offers.size(), 3u);
    EXPECT_EQ(fake.documents.offers[2].name, "Caudalix_resumen_Edificio_Los_Aromos.doc");

    auto* rci = panel->findChild<QCheckBox*>(reporte::INC_RCI);
    ASSERT_NE(rci, nullptr);
    // Ticking the RCI box stores "1" in its field, and the EETT document then contains the
    // fire-network section.
    rci->setChecked(true);
    EXPECT_EQ(calc->fields().text(reporte::INC_RCI), "1");
    click(panel, "btn-reporte-eett");
    ASSERT_EQ(fake.documents.offers.size(), 4u);
    EXPECT_EQ(fake.documents.offers[3].name, "Caudalix_EETT_Edificio_Los_Aromos.doc");
    EXPECT_NE(fake.documents.offers[3].bytes.find("4.0.- RED CONTRA INCENDIO (RCI)"), std::string::npos);
    EXPECT_EQ(calc->toastText(), "EETT descargado: Caudalix_EETT_Edificio_Los_Aromos.doc");
}

// Printing before a preview only gives the warning. The preview is built after a wait and then
// replaces the loading card. In the overlay, unticking the first chip removes that section from
// the document and from the PDF, and "all sections" brings it back.
TEST_F(Informe, ViewerPreviewGoesToTheOverlayWhoseChipsHideSections)
{
    abrir("reporte");
    ui::ModulePanel* panel = view->panel("reporte");
    click(panel, "pdf-imprimir");
    EXPECT_EQ(calc->toastText(), "⚠ Genere la previsualización primero.");

    click(panel, "btn-reporte-previsualizar");
    // The loading card gives way to the page once the document is built.
    auto* pagina = panel->findChild<QWidget*>("pdf-page-area");
    // waitUntil polls, because the page appears only once the document has been built.
    ASSERT_TRUE(test::waitUntil([&] { return pagina->isVisible(); }));
    EXPECT_FALSE(panel->findChild<QLabel*>("pdf-cargando")->isVisible());
    EXPECT_EQ(panel->findChild<QLabel*>("pdf-footer-title")->text(), "Informe Completo");
    click(panel, "pdf-imprimir");

    ui::PrintOverlay* overlay = view->printOverlay();
    ASSERT_NE(overlay, nullptr);
    const auto chips = overlay->chips();
    ASSERT_GE(chips.size(), 3u);
    EXPECT_EQ(chips[0]->text(), "RESUMEN EJECUTIVO");
    EXPECT_TRUE(overlay->documento()->toPlainText().contains("QI TOTAL AF"));
    chips[0]->setChecked(false);
    settle();
    QString texto = overlay->documento()->toPlainText();
    EXPECT_FALSE(texto.contains("RESUMEN EJECUTIVO"));
    EXPECT_FALSE(texto.contains("QI TOTAL AF"));
    EXPECT_TRUE(texto.contains(chips[1]->text()));
    // What is hidden does not print.
    EXPECT_FALSE(textoPdf(overlay->pdf()).contains("QI TOTAL AF"));
    click(overlay, "cxSeccionesTodas");
    EXPECT_TRUE(overlay->documento()->toPlainText().contains("RESUMEN EJECUTIVO"));

    // Closing the viewer hides the viewer block in the calculator's fields.
    click(panel, "pdf-cerrar");
    EXPECT_FALSE(calc->fields().visible(reporte::BLOQUE_VISOR));
}

// Saving goes through the host's document service. The file name combines the project and the
// section title, the bytes start with the PDF header, and once saved the user is asked whether to
// open the file.
TEST_F(Informe, SavePdfGoesThroughTheHostsSaveDialog)
{
    click(view->panel("gastos"), "cxPdf");
    view->printOverlay()->guardarPdf();
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_Edificio_Los_Aromos_Gastos_por_Artefacto_15-12-2025.pdf");
    // rfind with position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(fake.documents.offers[0].bytes.rfind("%PDF", 0), 0u);
    EXPECT_EQ(fake.prompt.questions.back(), "PDF guardado. ¿Desea abrirlo ahora?");

    // The fake service reports a failure with a reason, and the toast repeats that reason to the
    // user.
    fake.documents.answer = DocumentResult{DocumentOutcome::Failed, "", "disco lleno"};
    view->printOverlay()->guardarPdf();
    EXPECT_EQ(calc->toastText(), "⚠ No se pudo guardar el PDF: disco lleno");
}

// The issuer card refuses a name made only of spaces, and refuses a logo over 2 MB while keeping
// the pending one. A saved record keeps the name and the logo as a PNG data URL. PDFs then carry
// "name · professional". Resetting asks first, then clears the record and the form.
TEST_F(Informe, IssuerCardRefusesWhatItCannotStoreAndSignsTheDocuments)
{
    abrir("reporte");
    ui::ModulePanel* panel = view->panel("reporte");
    click(panel, "emp-header");
    ASSERT_TRUE(panel->findChild<QWidget*>("emp-body")->isVisible());

    auto escribir = [&](const char* id, const char* texto) {
        auto* e = panel->findChild<QLineEdit*>(id);
        ASSERT_NE(e, nullptr) << id;
        e->setText(QString::fromUtf8(texto));
    };
    escribir("ef-nombre", "   ");
    escribir("ef-prof", "Ana Soto");
    click(panel, "emp-guardar");
    EXPECT_EQ(calc->toastText(), "⚠ Ingrese el nombre de su empresa.");
    EXPECT_FALSE(report::emisorGuardado(*calc));

    // A picture beyond 2 MB is refused; a small one becomes the pending logo.
    const QString grande = tmp.filePath("grande.png");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A 3 MB file exceeds the limit by size alone; its bytes are not an image.
        f.write(QByteArray(3 * 1024 * 1024, 'x'));
    }
    const QString chico = tmp.filePath("chico.png");
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        ASSERT_TRUE(img.save(chico));
    }
    // The logo chooser is replaced by a function that returns a fixed path; it is cleared
    // afterwards so it does not keep returning this test's temporary file.
    ui::setElegirLogo([chico] { return chico; });
    click(panel, "emp-logo-drop");
    EXPECT_TRUE(panel->findChild<QLabel*>("emp-logo-img")->isVisible());
    ui::setElegirLogo([grande] { return grande; });
    click(panel, "emp-logo-drop");
    EXPECT_EQ(calc->toastText(), "⚠ Logo demasiado grande (máx 2 MB).");
    EXPECT_TRUE(panel->findChild<QLabel*>("emp-logo-img")->isVisible());
    ui::setElegirLogo({});

    escribir("ef-nombre", "Hidro Sur & Cía.");
    EXPECT_EQ(panel->findChild<QLabel*>("emp-prev-nombre")->text(), "Hidro Sur & Cía.");
    click(panel, "emp-guardar");
    const auto guardado = report::emisorGuardado(*calc);
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->nombre, "Hidro Sur & Cía.");
    EXPECT_EQ(guardado->logo.rfind("data:image/png;base64,", 0), 0u);
    EXPECT_EQ(panel->findChild<QLabel*>("emp-subtitle")->text(), "✅ Hidro Sur & Cía. — datos configurados");

    click(view->panel("estanque"), "cxPdf");
    EXPECT_TRUE(textoPdf(view->printOverlay()->pdf()).contains("Hidro Sur & Cía. · Ana Soto"));

    // "↺ Restaurar Caudalix" asks first, then forgets the record.
    fake.prompt.answer = true;
    click(panel, "emp-reset");
    EXPECT_EQ(fake.prompt.questions.back(), "¿Restaurar identidad Caudalix?");
    EXPECT_FALSE(report::emisorGuardado(*calc));
    EXPECT_EQ(panel->findChild<QLineEdit*>("ef-nombre")->text(), "");
}

}  // namespace
