// The equipment panels in the real calculator view: the pump's "⚡ Calcular" (curves, duty
// table, pump list and the filterable catalog redrawn) and the meter's, each with the window
// repainted, against the 16 ms of one frame.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "calculator/modules/modules.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Panel {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;

    explicit Panel(const char* modulo)
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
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

}  // namespace

static void BM_CalcularBomba(benchmark::State& state)
{
    Panel p("bomba");
    p.calc->typed("bom-hf", "2");
    p.calc->typed("bom-q", "88.98");
    int n = 0;
    for (auto _ : state) {
        p.calc->typed("bom-hg", n++ % 2 ? "10" : "12");
        p.calc->run("bomba", "calcular");
        p.frame();
    }
}
BENCHMARK(BM_CalcularBomba)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_CalcularMedidor(benchmark::State& state)
{
    Panel p("medidor");
    int n = 0;
    for (auto _ : state) {
        p.calc->typed("map-qmp-input", n++ % 2 ? "88.98" : "120");
        p.calc->run("medidor", "calcular");
        p.frame();
    }
}
BENCHMARK(BM_CalcularMedidor)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
