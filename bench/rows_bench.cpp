// The Gastos fixture rows in the real calculator view with thousands of rows: adding a row, typing
// a count and removing a row, each through the panel's table and repainted, against the 16 ms of
// one frame. A row is a few bytes in the model; no widget exists per row.
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/ui/blocks/row_list.h"
#include "view_bench.h"

using namespace cx;

namespace {

// The Gastos panel with `rows` cold-water fixture rows.
struct Panel : bench::ViewPanel {
    ui::RowListView* table = nullptr;

    explicit Panel(int rows)
        : ViewPanel("gastos", [rows](Calculadora& calc) {
              auto& list = calc.STATE.gastos.af;
              list.clear();
              for (int i = 0; i < rows; ++i)
                  list.push_back(FixtureRow{i % 2 ? "Lo" : "Wc", i % 2 ? "Lavatorio" : "Inodoro corriente",
                      static_cast<double>(1 + i % 9), i % 2 ? 8.0 : 10.0});
          })
    {
        table = view->findChild<ui::RowListView*>("gastos-rows-af");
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
    return bench::runBenchmarks(argc, argv);
}
