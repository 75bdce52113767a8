// The equipment panels in the real calculator view: the pump's "⚡ Calcular" (curves, duty
// table, pump list and the filterable catalog redrawn) and the meter's, each with the window
// repainted, against the 16 ms of one frame.
#include "view_bench.h"

using namespace cx;
using bench::ViewPanel;

static void BM_CalcularBomba(benchmark::State& state)
{
    ViewPanel p("bomba");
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
    ViewPanel p("medidor");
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
    return bench::runBenchmarks(argc, argv);
}
