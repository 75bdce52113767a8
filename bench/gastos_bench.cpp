// Recomputing the Gastos lists: a building of many units may list thousands of fixture rows.
#include <benchmark/benchmark.h>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/gastos.h"
#include "fake_services.h"

using namespace cx;

static void BM_CalcGastos(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    const char* simbs[] = {"Wc", "Lo", "Bll", "Lp", "Lv", "Bo"};
    calc->STATE.gastos.af.clear();
    for (int i = 0; i < state.range(0); ++i)
        calc->STATE.gastos.af.push_back({simbs[i % 6], "", double(1 + i % 4), double(6 + i % 10)});
    calc->STATE.gastos.ac = calc->STATE.gastos.af;
    for (auto _ : state) {
        gastos::calcGastos(*calc);
        benchmark::DoNotOptimize(calc->fields().text("qmp-af"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_CalcGastos)->Arg(100)->Arg(10000);

// One quantity edited in a list of 10 000 rows: the edit, the recomputation and the
// notifications the widgets listen to.
static void BM_UpdArtCant(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    calc->STATE.gastos.af.assign(10000, FixtureRow{"Wc", "Inodoro corriente", 1, 10});
    int n = 0;
    for (auto _ : state)
        gastos::updArtCant(*calc, "af", 5000, std::to_string(1 + (n++ % 5)));
}
BENCHMARK(BM_UpdArtCant);

BENCHMARK_MAIN();
