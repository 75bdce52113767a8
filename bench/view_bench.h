#pragma once
// The real calculator view for the benchmarks that time what the user sees: a started
// calculator with fake services, the view at 1280 × 800 on a panel, and one frame = the pending
// events handled and the window painted. Run offscreen unless told otherwise.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "calculator/modules/modules.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"

namespace cx::bench {

struct ViewPanel {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;

    // `prepare` fills the project before the view exists (as an opened project would).
    explicit ViewPanel(const char* modulo, const std::function<void(Calculadora&)>& prepare = {})
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        if (prepare)
            prepare(*calc);
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 800);
        view->show();
        calc->navGo(modulo, "ap");
        QApplication::processEvents();
    }
    void frame()
    {
        QApplication::processEvents();
        view->repaint();
    }
};

inline int runBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

}  // namespace cx::bench
