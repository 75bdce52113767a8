// The head-loss chains with many stretches: a riser of a large building is a few hundred; 5 000
// is well beyond any real network and shows how the chain scales.
#include <benchmark/benchmark.h>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "fake_services.h"

using namespace cx;

namespace {

const char* const PIPES[] = {"PPR 40mm", "PPR 32mm", "PVC T10 50mm (1½\")", "Cobre cu25 (1\")", "HDPE 40mm"};

// A chain of n stretches alternating pipes, flows from QI, rises and a fixed pressure now and then.
void fill(Calculadora& calc, int n, bool cinetico)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const Material* m = materialPorLabel(calc.MATERIALES, PIPES[i % 5]);
        Json rec = tramos::nuevoTramo(*m, cinetico);
        rec["de"] = "N" + std::to_string(i + 1);
        rec["a"] = "N" + std::to_string(i + 2);
        rec["lreal"] = 2.5 + i % 7;
        rec["qi"] = 20 + (n - i) % 300;
        rec["alt"] = i % 4 == 0 ? 2.8 : 0;
        if (i % 50 == 49)
            rec["pIniManual"] = 30;
        if (cinetico)
            rec["fit"][0] = {{"label", "Codo 90°"}, {"K", 0.9}, {"cant", 1 + i % 3}};
        list.push_back(rec);
    }
    (cinetico ? calc.STATE_CIN.tramos : calc.STATE.tramos) = list;
}

std::unique_ptr<Calculadora> started(test::FakeServices& fake)
{
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    return calc;
}

}  // namespace

// The Hazen–Williams chain on values already read.
static void BM_CadenaPerdidas(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = started(fake);
    fill(*calc, static_cast<int>(state.range(0)), false);
    const auto list = tramos::leerTramos(calc->STATE.tramos);
    tramos::Limites lim;
    lim.p0 = 60;
    for (auto _ : state)
        benchmark::DoNotOptimize(perdidas::calcCadena(list, lim, calc->MATERIALES).presFinal);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CadenaPerdidas)->Arg(300)->Arg(5000);

// "⚡ Calcular" with the panel visible: read the records, compute, write the totals and each
// record's drawn values, and notify the table.
static void BM_RenderTramos(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = started(fake);
    fill(*calc, static_cast<int>(state.range(0)), false);
    calc->navGo("perdidas", "ap");
    for (auto _ : state)
        perdidas::renderTramos(*calc);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderTramos)->Arg(300)->Arg(5000);

// One length typed into the middle of a 5 000-stretch chain: the edit and the whole chain again.
static void BM_EditOneStretch(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = started(fake);
    fill(*calc, 5000, false);
    calc->navGo("perdidas", "ap");
    int n = 0;
    for (auto _ : state)
        perdidas::editTramo(*calc, 2500, "lreal", std::to_string(3 + n++ % 5));
}
BENCHMARK(BM_EditOneStretch);

static void BM_CadenaCinetico(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = started(fake);
    fill(*calc, static_cast<int>(state.range(0)), true);
    calc->navGo("cinetico", "ap");
    for (auto _ : state)
        cinetico::renderTramosC(*calc);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CadenaCinetico)->Arg(300)->Arg(5000);

BENCHMARK_MAIN();
