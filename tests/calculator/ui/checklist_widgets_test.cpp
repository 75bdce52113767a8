/*
 * Drives the checklist panel through its real widgets: state buttons and menus, templates, issue
 * dates with their calendar, filters, redraw on entry, renaming and PDF attachments. The fixture
 * names the project "Casa A", builds and shows the view, and opens the checklist. Widgets are
 * found by object name after flushing events. Results are read back from widget texts, card
 * properties, the calculator's checklist entries and the fake settings.
 */
#include "calculator/ui/tools/checklist_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "calculator/modules/modules.h"
#include "calculator/modules/tools/checklist.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"
#include "standards/ui/visor_pdf.h"

using namespace cx;

namespace {

// The checklist panel in the real view, for the project "Casa A".
struct ChecklistWidgets : ::testing::Test {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    void SetUp() override
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        calc->typed("rep-proyecto", "Casa A");
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 900);
        view->show();
        calc->navGo("checklist", "tools");
        QApplication::processEvents();
    }
    // Clears the PDF chooser so a path set by one test cannot answer a later one.
    void TearDown() override { ui::setElegirPdf({}); }
    template <class T>
    T* find(const std::string& name)
    {
        // Events are flushed first so widgets rebuilt by the previous action exist before the
        // lookup; a missing widget records a failure and returns null.
        QApplication::processEvents();
        T* w = view->findChild<T*>(QString::fromStdString(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string estadoTarjeta(const std::string& id)
    {
        auto* c = find<QWidget>("chk-doc-" + id);
        // Empty when the card is absent, so a comparison fails instead of dereferencing null.
        return c ? c->property("estado").toString().toStdString() : "";
    }
    void clic(const std::string& name)
    {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr);
        b->click();
        QApplication::processEvents();
    }
    // The latest toast in the history, or empty when none was shown.
    std::string ultimoToast() { return calc->toastHistory().empty() ? "" : calc->toastHistory().back(); }
};

}  // namespace

TEST_F(ChecklistWidgets, StateButtonCyclesAndTheCountFollows)
{
    EXPECT_EQ(find<QLabel>("chk-avance")->text().toStdString(), "0 / 11 documentos · 0%");
    clic("chk-ciclo-cdv");
    EXPECT_EQ(estadoTarjeta("cdv"), "proceso");
    EXPECT_EQ(find<QPushButton>("chk-ciclo-cdv")->text().toStdString(), "🟡");
    clic("chk-ciclo-cdv");
    // Two clicks reach the ready state, after which one of 11 documents counts: 1 / 11 = 9.09,
    // shown as 9%.
    EXPECT_EQ(estadoTarjeta("cdv"), "listo");
    EXPECT_EQ(find<QLabel>("chk-avance")->text().toStdString(), "1 / 11 documentos · 9%");
    EXPECT_EQ(find<QLabel>("chk-cuenta-sanitaria_vivienda")->text().toStdString(), "1/11 · 9%");
    auto* choice = find<QComboBox>("chk-estado-cip");
    ASSERT_NE(choice, nullptr);
    // Menu index 3 selects the delivered state.
    emit choice->activated(3);
    QApplication::processEvents();
    EXPECT_EQ(estadoTarjeta("cip"), "entregado");
}

TEST_F(ChecklistWidgets, MarkAllKeepsDelivered)
{
    auto* choice = find<QComboBox>("chk-estado-cip");
    ASSERT_NE(choice, nullptr);
    emit choice->activated(3);
    clic("chk-marcar-listos");
    EXPECT_EQ(estadoTarjeta("cip"), "entregado");
    EXPECT_EQ(estadoTarjeta("cdv"), "listo");
    // The delivered document stays delivered and still counts, so all 11 are done at 100%.
    EXPECT_EQ(find<QLabel>("chk-avance")->text().toStdString(), "11 / 11 documentos · 100%");
}

TEST_F(ChecklistWidgets, LastTemplateIsRefusedAndASecondAddsItsBlock)
{
    clic("chk-tpl-sanitaria_vivienda");
    // The only active template cannot be switched off: a toast refuses it and it stays active.
    EXPECT_EQ(ultimoToast(), "Debe quedar al menos una plantilla activa");
    EXPECT_TRUE(find<QPushButton>("chk-tpl-sanitaria_vivienda")->property("activa").toBool());
    clic("chk-tpl-seremi_particular");
    EXPECT_TRUE(find<QPushButton>("chk-tpl-seremi_particular")->property("activa").toBool());
    EXPECT_NE(view->findChild<QWidget*>("chk-doc-no_fact"), nullptr);
    // The second template adds its own documents, raising the total from 11 to 23.
    EXPECT_EQ(find<QLabel>("chk-avance")->text().toStdString(), "0 / 23 documentos · 0%");
}

TEST_F(ChecklistWidgets, IssueDateLightsTheExpiry)
{
    EXPECT_EQ(find<QLabel>("chk-semaforo-cdv")->text().toStdString(),
        "Vigencia 30 días · Ingrese fecha para activar semáforo");
    auto* fecha = find<QDateEdit>("chk-fecha-cdv");
    ASSERT_NE(fecha, nullptr);
    fecha->setDate(QDate(2025, 12, 15));
    // setDate does not emit editingFinished, so the signal is emitted by hand for the panel to
    // take the date.
    emit fecha->editingFinished();
    EXPECT_EQ(find<QLabel>("chk-semaforo-cdv")->text().toStdString(), "🟡 Vence en 30 día(s)");
    EXPECT_TRUE(find<QLabel>("chk-venc-banner")->isVisible());
    // Removing the date empties the stored issue date and hides the expiry banner.
    clic("chk-fecha-quitar-cdv");
    EXPECT_EQ(checklist::entrada(*calc, "cdv").fechaEmision, "");
    EXPECT_FALSE(find<QLabel>("chk-venc-banner")->isVisible());
}

// A date's calendar is made when it is about to open: an empty date's opens on today's month,
// and a day picked in it is the document's issue date.
TEST_F(ChecklistWidgets, TheCalendarOpensOnTodayAndAPickedDaySticks)
{
    auto* fecha = find<QDateEdit>("chk-fecha-cdv");
    ASSERT_NE(fecha, nullptr);
    // No calendar exists until the popup is about to open; F4 opens it.
    EXPECT_EQ(fecha->findChild<QCalendarWidget*>(), nullptr);
    QTest::keyClick(fecha, Qt::Key_F4);
    auto* calendario = fecha->findChild<QCalendarWidget*>();
    ASSERT_NE(calendario, nullptr);
    const CivilDate hoy = checklist::hoyLocal(*calc);
    EXPECT_EQ(calendario->yearShown(), hoy.year);
    EXPECT_EQ(calendario->monthShown(), hoy.month);
    EXPECT_EQ(fecha->text(), "Sin fecha");
    fecha->setDate(QDate(2025, 12, 15));
    // The calendar's click, not setDate, writes the date into the entry, stored as year-month-day.
    emit calendario->clicked(QDate(2025, 12, 15));
    EXPECT_EQ(checklist::entrada(*calc, "cdv").fechaEmision, "2025-12-15");
}

TEST_F(ChecklistWidgets, FilterWithNothingOffersToSeeAll)
{
    clic("chk-filtro-entregado");
    // Filtering by delivered with nothing delivered shows no card, only the button to see all.
    EXPECT_EQ(view->findChild<QWidget*>("chk-doc-cdv"), nullptr);
    clic("chk-ver-todos");
    EXPECT_NE(view->findChild<QWidget*>("chk-doc-cdv"), nullptr);
}

// Entering the panel draws it again only when what it shows may have changed unsaid: a panel built
// for the entry is drawn once; the same checklist on the same day keeps its cards; another day (due
// dates count from it) or another project's name draws it again.
TEST_F(ChecklistWidgets, EntryDrawsAgainOnlyForAnotherChecklistOrDay)
{
    auto entrar = [&] {
        calc->navGo("reporte", "tools");
        calc->navGo("checklist", "tools");
        QApplication::processEvents();
    };
    // A fresh view makes this entry the checklist's first build; the QPointer becomes null once
    // the card widget is deleted.
    view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
    view->show();
    calc->navGo("reporte", "tools");
    calc->navGo("checklist", "tools");
    QPointer<QWidget> tarjeta = view->findChild<QWidget*>("chk-doc-cdv");
    ASSERT_TRUE(tarjeta);
    QApplication::processEvents();
    // The card survives the event flush, so a panel built for the entry is not drawn a second
    // time.
    EXPECT_TRUE(tarjeta);
    entrar();
    EXPECT_TRUE(tarjeta);
    // Advances the fake clock by one day in milliseconds (24 × 3600 × 1000 = 86,400,000), so the
    // next entry redraws.
    fake.clock.now += 24LL * 3600 * 1000;
    entrar();
    EXPECT_FALSE(tarjeta);
    tarjeta = find<QWidget>("chk-doc-cdv");
    calc->navGo("reporte", "tools");
    // Renaming the project switches the checklist, so the old card is destroyed and a new one is
    // built.
    calc->typed("rep-proyecto", "Casa C");
    calc->navGo("checklist", "tools");
    QApplication::processEvents();
    EXPECT_FALSE(tarjeta);
    EXPECT_TRUE(find<QWidget>("chk-doc-cdv"));
}

TEST_F(ChecklistWidgets, RenameCarriesTheChecklist)
{
    clic("chk-ciclo-cdv");
    calc->navGo("reporte", "tools");
    calc->typed("rep-proyecto", "Casa B");
    calc->navGo("checklist", "tools");
    QApplication::processEvents();
    EXPECT_EQ(estadoTarjeta("cdv"), "proceso");
    // The settings key follows the project name in lower case with spaces as underscores, and the
    // old name's key is gone after the move.
    EXPECT_TRUE(fake.settings.values.count("cx_chk_casa_b"));
    EXPECT_FALSE(fake.settings.values.count("cx_chk_casa_a"));
}

TEST_F(ChecklistWidgets, AttachViewAndRemoveAPdf)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("certificado.pdf");
    {
        // Writer and painter are destroyed at the end of this block, so the PDF file is finished
        // before it is attached.
        QPdfWriter w(ruta);
        QPainter p(&w);
        p.drawText(200, 200, "Certificado de Dominio Vigente");
    }
    ui::setElegirPdf([ruta] { return ruta; });
    clic("chk-adjuntar-cdv");
    EXPECT_EQ(ultimoToast(), "✓ PDF adjuntado: certificado.pdf");
    EXPECT_EQ(find<QLabel>("chk-pdf-nombre-cdv")->text().toStdString(), "certificado.pdf");
    // After attaching, the storage usage label no longer reads zero.
    EXPECT_NE(find<QLabel>("chk-uso")->text().toStdString(), "💾 0.00 MB usados (~0% del límite local)");

    clic("chk-ver-pdf-cdv");
    auto* visor = view->window()->findChild<normas::VisorPdf*>();
    ASSERT_NE(visor, nullptr);
    // The viewer opened for the attachment shows the single page written above.
    EXPECT_EQ(visor->paginas(), 1);
    visor->close();
    QApplication::processEvents();

    clic("chk-quitar-pdf-cdv");
    EXPECT_EQ(ultimoToast(), "PDF removido");
    EXPECT_NE(view->findChild<QPushButton*>("chk-adjuntar-cdv"), nullptr);
    // Removing deletes the PDF's own settings key and brings the attach button back.
    EXPECT_FALSE(fake.settings.values.count("cx_chk_casa_a_pdf_cdv"));
}
