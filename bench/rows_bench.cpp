// The Gastos fixture rows in the real calculator view with thousands of rows: adding a row, typing
// a count and removing a row, each through the panel's table and repainted, against the 16 ms of
// one frame. A row is a few bytes in the model; no widget exists per row.
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/ui/blocks/row_list.h"
#include "calculator/ui/calculator_view.h"
#include "fake_services.h"

using namespace cx;

namespace {

struct Panel {
    test::FakeServices fake;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<ui::CalculatorView> view;
    ui::RowListView* table = nullptr;

    explicit Panel(int rows)
    {
        calc = makeCalculadora(fake.services());
        calc->start({});
        auto& list = calc->STATE.gastos.af;
        list.clear();
        for (int i = 0; i < rows; ++i)
            list.push_back(FixtureRow{i % 2 ? "Lo" : "Wc", i % 2 ? "Lavatorio" : "Inodoro corriente",
                static_cast<double>(1 + i % 9), i % 2 ? 8.0 : 10.0});
        view = std::make_unique<ui::CalculatorView>(*calc, ui::Theme::light());
        view->resize(1280, 800);
        view->show();
        calc->navGo("gastos", "ap");
        QApplication::processEvents();
        table = view->findChild<ui::RowListView*>("gastos-rows-af");
    }
    // What the user sees after the change: the events handled and the window painted.
    void frame()
    {
        QApplication::processEvents();
        view->repaint();
    }
};

}  // namespace

static void BM_AddRow(benchmark::State& state)
{
    Panel p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.calc->run("gastos", "add-af");
        p.frame();
    }
}
BENCHMARK(BM_AddRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_EditCount(benchmark::State& state)
{
    Panel p(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        const QModelIndex cell = p.table->model()->index(static_cast<int>(state.range(0)) / 2, 2);
        p.table->model()->setData(cell, QString::number(2 + (n++ % 7)), Qt::EditRole);
        p.frame();
    }
}
BENCHMARK(BM_EditCount)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_RemoveRow(benchmark::State& state)
{
    Panel p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.table->rows()->removeRow(0);
        p.frame();
    }
}
BENCHMARK(BM_RemoveRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
