/*
 * Renders the rainwater panel's recharge chart in a shown view and counts pixels near the theme's
 * curve colours to tell drawn curves from an empty chart. The fixture starts a calculator with
 * fake services, opens the drain subtab and flushes events. The test then computes, switches
 * themes and clears, grabbing the chart after each step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "calculator/modules/modules.h"
#include "calculator/modules/rainwater/alluvias.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/rainwater/alluvias_chart.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Recarga : ::testing::Test {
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
        calc->navGo("alluvias", "al");
        calc->typed("al-subtab", "dren");
        QApplication::processEvents();
    }
    // Pixels of the chart close to a colour.
    static int pixelsNear(const QImage& img, const QColor& c)
    {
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

// Before a calculation only the legend carries the curves' colours; after it, both curves are
// drawn in the theme's colours, in either theme.
TEST_F(Recarga, CurvesAppearAfterTheDrainIsComputedInBothThemes)
{
    auto* chart = view->findChild<ui::CurvaRecarga*>("dr-curva");
    ASSERT_NE(chart, nullptr);
    const ui::Theme claro = ui::Theme::light();
    const QImage vacio = chart->grab().toImage();
    // Fewer than 150 matching pixels counts as no curve: only the legend swatches carry the
    // colours.
    EXPECT_LT(pixelsNear(vacio, claro.chartSystem), 150);
    EXPECT_LT(pixelsNear(vacio, claro.chartDesign), 150);

    calc->typed("al-ciudad", "santiago");
    calc->typed("dr-inf", "20");
    calc->run("alluvias", "calcular");
    // Events are flushed so the chart repaints with the new result before it is grabbed.
    QApplication::processEvents();
    for (const ui::Theme& tema : {ui::Theme::light(), ui::Theme::darkTheme()}) {
        SCOPED_TRACE(tema.dark ? "oscuro" : "claro");
        view->setTheme(tema);
        QApplication::processEvents();
        const QImage img = chart->grab().toImage();
        EXPECT_GT(pixelsNear(img, tema.chartSystem), 400);  // inflow
        EXPECT_GT(pixelsNear(img, tema.chartDesign), 400);  // infiltrated
        // More than half the image in the surface colour shows the background follows the theme
        // too.
        EXPECT_GT(pixelsNear(img, tema.surface), img.width() * img.height() / 2);
    }

    // "🗑 Limpiar" takes the curves away again.
    calc->openClear("alluvias");
    calc->answerClear(true);
    QApplication::processEvents();
    const QImage limpio = chart->grab().toImage();
    // The dark theme is the last one set, so after clearing its system colour must again be almost
    // absent.
    EXPECT_LT(pixelsNear(limpio, ui::Theme::darkTheme().chartSystem), 150);
}
