/*
 * Exercises the water-supply equipment panels through the real view's widgets: meter usage rows
 * and catalog, service-connection diameters, pump list and chart, pressurisation questions and the
 * tank catalog. It also tests the chart label placement function on its own. The Equipos fixture
 * starts a calculator with fake services and shows a light-themed view. Tests navigate to a panel,
 * act with clicks, key strokes or emitted signals, call settle so queued work finishes, then check
 * widget texts, pixel colours and the calculator's fields.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/ui/blocks/row_list.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/water_supply/bomba_chart.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Equipos : ::testing::Test {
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
    }
    template <class T>
    T* find(const char* name)
    {
        // Searches all the view's descendants by object name; a missing widget records a failure
        // and yields null.
        T* w = view->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void typeInto(QLineEdit* e, const char* text)
    {
        // Focus and select-all make the typed text replace any existing text, and Return commits
        // it.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Queued work runs, and so do the shows it queues in turn.
    void settle()
    {
        // Two passes because work run in the first pass can queue a show that only runs in the
        // second.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The "⚡ Calcular" of a module's own panel.
    void calcular(const char* modulo)
    {
        // Looked up inside the module's own panel so a same-named button in another panel is never
        // clicked.
        auto* b = view->panel(modulo)->findChild<QPushButton*>("cxCalcular");
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Pixels of a chart image close to a colour.
    static int pixelsNear(const QImage& img, const QColor& c)
    {
        // Same per-channel tolerance, under 24, as the recharge chart test.
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24
                    && std::abs(p.blue() - c.blue()) < 24)
                    ++n;
            }
        return n;
    }
};

}  // namespace

TEST_F(Equipos, MeterUsesRowsAndCatalogThroughTheWidgets)
{
    calc->navGo("medidor", "ap");
    settle();
    auto* usos = find<ui::RowListView>("map-usos");
    // openEditor returns the cell's editor widget; column 0 holds the use type and column 2 the
    // count.
    auto* tipo = qobject_cast<QComboBox*>(usos->openEditor(0, 0));
    ASSERT_NE(tipo, nullptr);
    EXPECT_EQ(tipo->objectName(), "map-uso-tipo-0");
    const int depto = tipo->findText("Departamento — 450 L/hab/día");
    ASSERT_GE(depto, 0);
    tipo->setCurrentIndex(depto);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user choice
    // would.
    emit tipo->activated(depto);
    settle();
    auto* n = qobject_cast<QLineEdit*>(usos->openEditor(0, 2));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->objectName(), "map-uso-n-0");
    typeInto(n, "20");
    settle();  // the table commits an edit once the key is handled
    auto cell = [usos](int r, int c) { return usos->model()->index(r, c).data().toString(); };
    // The row takes the type's 450 and the product for 20 units, 20 × 450 = 9000.
    EXPECT_EQ(cell(0, 3), "9000");
    EXPECT_EQ(cell(0, 1), "450");

    auto* aviso = find<QLabel>("map-cat-aviso");
    // The catalog hint shows while no diameter has been adopted.
    EXPECT_TRUE(aviso->isVisibleTo(view.get()));  // nothing adopted yet to check the models against
    calcular("medidor");
    auto* adoptado = find<QLabel>("map-result");
    EXPECT_EQ(adoptado->text(), "38 mm (1½\")");
    EXPECT_FALSE(aviso->isVisibleTo(view.get()));
    // The adopted diameter heads the results: above every other result box of the card.
    for (const char* id : {"map-qi-total", "map-cmd", "map-qmp-r", "map-por-dot", "map-por-qmp"}) {
        auto* tile = find<QLabel>(id);
        EXPECT_LT(adoptado->mapTo(view.get(), QPoint(0, 0)).y(), tile->mapTo(view.get(), QPoint(0, 0)).y()) << id;
    }
    EXPECT_GT(adoptado->font().pixelSize(), find<QLabel>("map-cmd")->font().pixelSize());

    // Only compatible meters: the four DN 38 ones, with their mark.
    auto* compat = find<QComboBox>("map-cat-compat");
    // The "compat" filter keeps only meters matching the adopted diameter, and column 13 marks
    // each as compatible.
    compat->setCurrentIndex(compat->findData("compat"));
    settle();
    auto* tabla = find<QTableWidget>("map-catalogo");
    ASSERT_EQ(tabla->rowCount(), 4);
    EXPECT_EQ(tabla->item(0, 13)->text(), "✅ Sí\nDN38 adoptado");
    // Told again with nothing changed, the table keeps its cells; a change builds them anew.
    QTableWidgetItem* celda = tabla->item(0, 1);
    // Notifying the catalog topic with nothing changed must keep the same item objects, checked by
    // pointer equality.
    calc->notify(medidor::TOPIC_CATALOGO);
    settle();
    EXPECT_EQ(tabla->item(0, 1), celda);
    compat->setCurrentIndex(compat->findData("todos") >= 0 ? compat->findData("todos") : 0);
    settle();
    EXPECT_GT(tabla->rowCount(), 4);
    compat->setCurrentIndex(compat->findData("compat"));
    settle();
    ASSERT_EQ(tabla->rowCount(), 4);

    // A click on a row opens its technical sheet.
    QTest::mouseClick(tabla->viewport(), Qt::LeftButton, {}, tabla->visualItemRect(tabla->item(3, 1)).center());
    settle();
    EXPECT_EQ(calc->fields().text("map-cat-sel"), "21");  // Zenner UPZ 1½"
    bool hoja = false;
    for (QLabel* l : view->findChildren<QLabel*>())
        hoja = hoja || (l->isVisible() && l->text() == "📋 Ficha Técnica — Medidor Seleccionado");
    EXPECT_TRUE(hoja);

    // Cleared, nothing is adopted again: the hint comes back.
    calc->openClear("medidor");
    // Clearing resets the adopted result to "—", which brings the hint back.
    calc->answerClear(true);
    settle();
    EXPECT_EQ(adoptado->text(), "—");
    EXPECT_TRUE(aviso->isVisibleTo(view.get()));
}

TEST_F(Equipos, ServiceConnectionDiameterChoiceFollowsTheMaterial)
{
    calc->navGo("arranque", "ap");
    settle();
    auto* dn = find<QComboBox>("arr-dn");
    ASSERT_NE(dn, nullptr);
    // Copper 13 is the default diameter before any material change.
    EXPECT_EQ(dn->currentText(), "Cobre cu13 (1/2\") — ø int 14.46 mm");
    auto* material = find<QComboBox>("arr-material");
    // Choosing HDPE rebuilds the diameter list with 7 entries and selects its first.
    material->setCurrentIndex(material->findData("hdpe"));
    settle();
    EXPECT_EQ(dn->count(), 7);
    EXPECT_EQ(dn->currentText(), "HDPE 20mm — ø int 15.4 mm");
    const int i = dn->findData("27.4");
    ASSERT_GE(i, 0);
    dn->setCurrentIndex(i);
    emit dn->activated(i);
    // The field stores the inner diameter from the item's data, not its label.
    EXPECT_EQ(calc->fields().text("arr-dn"), "27.4");
    EXPECT_EQ(find<QLabel>("arr-dint-info")->text(), "Ø interior = 27.4 mm — Vel. máx: 2.0 m/s");

    calcular("arranque");
    // 88.98 L/min in 27.4 mm: 2.515 m/s, above 2.0: the velocity box and the table show.
    EXPECT_EQ(find<QLabel>("arr-r-vel")->text(), "2.515");
    EXPECT_TRUE(find<QLabel>("arr-vel-box")->isVisible());
    EXPECT_TRUE(find<QTableWidget>("arr-recom")->isVisible());
    EXPECT_EQ(find<QTableWidget>("arr-recom")->rowCount(), 7);
}

TEST_F(Equipos, PumpChartDrawsTheCurvesInBothThemes)
{
    calc->navGo("bomba", "ap");
    settle();
    auto* chart = view->findChild<ui::BombaChart*>("bom-chart");
    ASSERT_NE(chart, nullptr);
    calc->typed("bom-hf", "2");
    // calc->run computes with friction 2 and flow 88.98 without clicking the panel's button.
    calc->typed("bom-q", "88.98");
    calc->run("bomba", "calcular");
    auto* lista = find<QListWidget>("bom-lista");
    // Headings and the 18 pumps; the compatible ones under the first heading.
    ASSERT_EQ(lista->count(), 20);
    EXPECT_EQ(lista->item(0)->text(), "✓ Compatibles con el sistema");
    EXPECT_EQ(lista->item(1)->text(), "Wilo Stratos25-1-4 — 80 L/min · 30 mca · 0.55 kW");
    QListWidgetItem* cm57 = lista->findItems("Grundfos CM5-7", Qt::MatchStartsWith).value(0);
    ASSERT_NE(cm57, nullptr);
    // itemClicked is emitted directly; the selection is read back through
    // bomba::bombaSeleccionada.
    emit lista->itemClicked(cm57);
    settle();
    ASSERT_TRUE(bomba::bombaSeleccionada(*calc));
    EXPECT_STREQ(bomba::bombaSeleccionada(*calc)->modelo, "CM5-7");

    struct Caso {
        ui::Theme tema;
        QColor sistema, bomba, fondo;
    };
    // Each theme's expected colours for the system curve, the pump curve and the background.
    const Caso casos[] = {
        {ui::Theme::light(), QColor("#1565c0"), QColor("#d97706"), QColor("#ffffff")},
        {ui::Theme::darkTheme(), QColor("#60a5fa"), QColor("#fbbf24"), QColor("#16202e")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tema.dark ? "oscuro" : "claro");
        // paints() counts the chart's paint events, so a rise shows the theme change repainted it.
        const int antes = chart->paints();
        view->setTheme(c.tema);
        settle();
        const QImage img = chart->grab().toImage();
        EXPECT_GT(chart->paints(), antes);  // a new theme redraws the chart
        EXPECT_GT(pixelsNear(img, c.sistema), 150);
        EXPECT_GT(pixelsNear(img, c.bomba), 150);
        EXPECT_GT(pixelsNear(img, c.fondo), img.width() * img.height() / 2);
    }

    // Entering the panel again redraws it.
    calc->navGo("gastos", "ap");
    settle();
    const int antes = chart->paints();
    calc->navGo("bomba", "ap");
    settle();
    // grab renders the chart, so the paint count reflects the re-entry.
    chart->grab();
    EXPECT_GT(chart->paints(), antes);
    auto* tabla = find<QTableWidget>("bom-tabla-tbody");
    // The operating table has 9 rows; row 5 holds the flow as 89 (88.98 rounded) with an OK
    // verdict.
    EXPECT_EQ(tabla->rowCount(), 9);
    EXPECT_EQ(tabla->item(5, 0)->text(), "89");
    EXPECT_EQ(tabla->item(5, 7)->text(), "✓ OK");
}

// Pass, warn and fail boxes take the theme's tints, also when the theme changes after they were
// drawn: the pump's NPSH verdict and result box, the meter's headline.
TEST_F(Equipos, VerdictBoxesTakeTheThemesTints)
{
    calc->navGo("medidor", "ap");
    // With a QMP of 120 typed in, the meter's headline box is expected in the muted tint, not the
    // success tint.
    calc->typed("map-qmp-input", "120");
    calcular("medidor");
    calc->navGo("bomba", "ap");
    settle();
    calc->typed("bom-hf", "2");
    calc->typed("bom-q", "88.98");
    calcular("bomba");
    // The pump's NPSH must pass, so both of its boxes are expected in the success tint.
    ASSERT_EQ(calc->fields().level("bom-npshd"), Level::Green);
    struct Caja {
        const char* modulo;
        const char* id;
        bool verde;
    };
    const Caja cajas[] = {
        {"bomba", "bom-npshd", true}, {"bomba", "bom-npsh-alert", true}, {"medidor", "map-result", false}};
    // Dark first, then light, so every box is also checked after a theme change over boxes already
    // drawn.
    for (const ui::Theme& tema : {ui::Theme::darkTheme(), ui::Theme::light()}) {
        view->setTheme(tema);
        settle();
        for (const Caja& c : cajas) {
            SCOPED_TRACE(std::string(c.id) + (tema.dark ? " oscuro" : " claro"));
            calc->navGo(c.modulo, "ap");
            settle();
            auto* valor = view->panel(c.modulo)->findChild<QLabel*>(c.id);
            ASSERT_NE(valor, nullptr);
            QWidget* caja = valor->parentWidget();
            const QImage img = caja->grab().toImage();
            const QColor fondo = img.pixelColor(5, img.height() / 2);
            const QColor esperado = c.verde ? tema.successBg : tema.muted;
            // The colour sampled 5 px from the box's left edge at mid height must lie within 12 of
            // the expected tint, summed over the three channels.
            EXPECT_LT(std::abs(fondo.red() - esperado.red()) + std::abs(fondo.green() - esperado.green())
                    + std::abs(fondo.blue() - esperado.blue()),
                12)
                << fondo.name().toStdString() << " vs " << esperado.name().toStdString();
        }
    }
}

TEST_F(Equipos, PressurisationAnswersThroughTheButtons)
{
    calc->navGo("bomba", "ap");
    settle();
    QTest::mouseClick(find<QPushButton>("presur-ans-constP-si"), Qt::LeftButton);
    // Answering yes to constant pressure stores "1" and checks only the yes button.
    EXPECT_EQ(calc->fields().text("presur-ans-constP"), "1");
    EXPECT_EQ(find<QLabel>("presur-reco-title")->text(), "Estanque + electrónico (combinado)");
    EXPECT_TRUE(find<QPushButton>("presur-ans-constP-si")->isChecked());
    EXPECT_FALSE(find<QPushButton>("presur-ans-constP-no")->isChecked());
    QTest::mouseClick(find<QPushButton>("presur-ans-budget-no"), Qt::LeftButton);
    // A no to the budget question then changes the recommendation.
    EXPECT_EQ(find<QLabel>("presur-reco-title")->text(), "Variador de frecuencia (VFD)");
}

TEST_F(Equipos, TankCatalogMarksAgainstTheMinimumVolume)
{
    calc->navGo("estanque", "ap");
    settle();
    auto* tabla = find<QTableWidget>("est-catalogo");
    EXPECT_EQ(tabla->rowCount(), 31);
    // Before calculating, every row of the 31 tanks reads "Calcule primero".
    EXPECT_EQ(tabla->item(0, 9)->text(), "Calcule primero");
    // Calculating with the panel's defaults gives a minimum volume that the first tank meets with
    // the shown margin, while row 5's is too small.
    calcular("estanque");
    EXPECT_EQ(tabla->item(0, 1)->text(), "AQT-20000\nAQUATANK-20000");
    EXPECT_EQ(tabla->item(0, 3)->text(), "20000");  // litres, never "20.000"
    EXPECT_EQ(tabla->item(0, 9)->text(), "✅ Sí\n+48% margen");
    EXPECT_EQ(tabla->item(5, 9)->text(), "❌ No\nVol. insuf.");
    EXPECT_TRUE(find<QLabel>("est-dims")->isVisible());
}

// The design and operating labels never cover each other, either point or a curve, and stay in
// the plot, however close the points fall and wherever.
TEST(ColocarEtiquetas, PointsCloseTogether)
{
    // The plot spans x 64 to 864 and y 40 to 340; the level, rising and falling curves run edge to
    // edge across it.
    const QRectF area(64, 40, 800, 300);
    const QSizeF diseno(132, 20), operacion(92, 20);
    const QPolygonF horizontal({QPointF(64, 200), QPointF(864, 200)});
    const QPolygonF subida({QPointF(64, 340), QPointF(864, 40)});
    const QPolygonF bajada({QPointF(64, 40), QPointF(864, 340)});
    struct Caso {
        const char* nombre;
        QPointF a, b;
        std::vector<QPolygonF> curvas;
    };
    const Caso casos[] = {
        {"the same point on a level curve", {400, 200}, {400, 200}, {horizontal}},
        {"six pixels apart on a rising curve", {400, 190}, {406, 186}, {subida}},
        {"one above the other where two curves cross", {464, 180}, {464, 190}, {subida, bajada}},
        {"in the top right corner", {860, 44}, {852, 52}, {horizontal}},
        {"in the bottom left corner", {66, 338}, {72, 330}, {subida}},
        {"at the right edge, mid height", {862, 200}, {862, 206}, {horizontal, bajada}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // colocarEtiquetas takes each point with its label size and returns one rectangle per
        // label, in the same order.
        const std::vector<QRectF> r = ui::colocarEtiquetas(area, {{c.a, diseno}, {c.b, operacion}}, c.curvas);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_FALSE(r[0].intersects(r[1]));
        for (const QRectF& e : r) {
            EXPECT_TRUE(area.contains(e));
            for (const QPointF& p : {c.a, c.b})
                EXPECT_FALSE(e.intersects(QRectF(p.x() - 9, p.y() - 9, 18, 18)));
            // Every pixel along the curves lies outside the label.
            for (const QPolygonF& curva : c.curvas)
                for (int i = 1; i < curva.size(); ++i)
                    for (int k = 0; k <= 1000; ++k)
                        EXPECT_FALSE(e.contains(curva[i - 1] + (curva[i] - curva[i - 1]) * (k / 1000.0)));
        }
    }
}
