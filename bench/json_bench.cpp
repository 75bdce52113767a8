// Reading a large project file: the program's parser (nesting measured first, then a plain parse)
// against a plain parse of the same text, in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "common/json.h"

namespace {

// About 10 MB: a building of many units with its fixture rows and stretches.
const std::string& proyectoGrande()
{
    static const std::string text = [] {
        cx::Json p;
        p["proyecto"]["nombre"] = "Edificio \"Los Aromos\" [bloque {A}]";
        cx::Json& af = p["gastos"]["af"];
        for (int i = 0; i < 80000; ++i)
            af.push_back({{"simb", "Wc"}, {"nombre", "Inodoro corriente"}, {"cant", 1 + i % 4}, {"qi", 10}});
        cx::Json& tramos = p["tramos"];
        for (int i = 0; i < 20000; ++i)
            tramos.push_back({{"de", "Dpto " + std::to_string(i)}, {"a", "Dpto " + std::to_string(i + 1)},
                {"lreal", 4.5}, {"qi", 12.3}, {"fit", cx::Json::array({{{"K", 0.9}, {"cant", 2}}})}});
        return p.dump();
    }();
    return text;
}

void BM_ParsePlano(benchmark::State& state)
{
    const std::string& text = proyectoGrande();
    for (auto _ : state)
        benchmark::DoNotOptimize(cx::Json::parse(text, nullptr, false));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParsePlano)->Unit(benchmark::kMillisecond);

void BM_ParseJson(benchmark::State& state)
{
    const std::string& text = proyectoGrande();
    for (auto _ : state)
        benchmark::DoNotOptimize(cx::parseJson(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
