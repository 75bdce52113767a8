// A complete report of a building with every built module filled: the document model and its
// HTML (goal: under 100 ms), and the same document laid out and written as a PDF (goal: under 2 s).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/reports/html.h"
#include "calculator/ui/report/documento_qt.h"
#include "fake_services.h"

using namespace cx;

namespace {

// Twelve apartments: their fixtures, a meter, a connection, a stretch chain per floor, a tank and
// a pump with one selected from the catalog.
std::unique_ptr<Calculadora> edificio(test::FakeServices& fake)
{
    auto calc = makeCalculadora(fake.services());
    calc->start({});
    calc->typed("rep-proyecto", "Edificio Los Aromos");
    const char* simbs[] = {"Wc", "Lo", "Bll", "Lp", "Lv"};
    for (int i = 0; i < 60; ++i) {
        gastos::addArtRow(*calc, "af");
        gastos::selArt(*calc, "af", static_cast<std::size_t>(i), simbs[i % 5]);
        gastos::updArtCant(*calc, "af", static_cast<std::size_t>(i), "12");
    }
    calc->run("gastos", "calcular");
    calc->run("medidor", "calcular");
    calc->run("arranque", "calcular");
    for (int i = 0; i < 40; ++i)
        calc->run("perdidas", "add");
    calc->run("perdidas", "calcular");
    for (int i = 0; i < 40; ++i)
        calc->run("cinetico", "add");
    calc->run("cinetico", "calcular");
    calc->typed("est-usuarios", "48");
    calc->typed("est-dot", "150");
    calc->run("estanque", "calcular");
    calc->typed("bom-hg", "24");
    calc->typed("bom-q", "120");
    calc->run("bomba", "calcular");
    bomba::selectBombaPorNombre(*calc, "Ebara 3M40-160");
    return calc;
}

}  // namespace

static void BM_ReportHtml(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = edificio(fake);
    const auto target = state.range(0) == 0 ? report::Target::Print : report::Target::Preview;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string html = report::htmlDocumento(report::armarDocumento(*calc, target, "all"));
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["html_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ReportHtml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_ReportPdf(benchmark::State& state)
{
    test::FakeServices fake;
    auto calc = edificio(fake);
    std::size_t bytes = 0;
    int paginas = 0;
    for (auto _ : state) {
        const report::Documento d = report::armarDocumento(*calc, report::Target::Print, "all");
        auto doc = ui::documentoQt(report::htmlDocumento(d), report::Target::Print, d.emisor);
        paginas = doc->pageCount();
        const QByteArray pdf = ui::pdfDe(*doc, report::Target::Print);
        bytes = static_cast<std::size_t>(pdf.size());
    }
    state.counters["pages"] = paginas;
    state.counters["pdf_KB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
