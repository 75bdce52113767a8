// Opening a large project in the real window, as "Abrir" does (read, parse with the nesting
// measured, check, apply, repaint), against a plain JSON parse of the same file in the same
// process; then the memory once every built panel has been opened with that project loaded.
//   open_bench [MB]   size of the project file (default 10), offscreen unless told otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

#include "app/app_runtime.h"
#include "app/main_window.h"
#include "calculator/core/calculadora.h"
#include "calculator/core/materiales.h"
#include "calculator/core/project_file.h"
#include "calculator/core/registry.h"
#include "common/json.h"
#include "shell/shell_window.h"

namespace {

// A building of many units: its fixture rows (cold and hot) and its chain of stretches, in the
// file's own format, made from the program's catalogs, until the text reaches `bytes`.
std::string proyecto(cx::Calculadora& calc, std::size_t bytes)
{
    cx::Json p = cx::buildSnapshot(calc);
    const cx::Fixture& art = calc.ARTS.front();
    const cx::Material& mat = calc.MATERIALES.front();
    const cx::Fitting& fit = cx::FITTINGS()[1];
    cx::Json& af = p["gastos"]["af"];
    cx::Json& ac = p["gastos"]["ac"];
    cx::Json& tramos = p["tramos"];
    af = ac = tramos = cx::Json::array();
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        const cx::Json row = {{"simb", art.simb}, {"nombre", art.nombre}, {"cant", 1 + i % 4}, {"qi", 10}};
        af.push_back(row);
        ac.push_back(row);
        tramos.push_back({{"de", "Dpto " + std::to_string(i)}, {"a", "Dpto " + std::to_string(i + 1)},
            {"mat", mat.label}, {"familia", mat.familia}, {"dint", mat.dint}, {"lreal", 4.5}, {"qi", 12.3}, {"alt", 0},
            {"fit", cx::Json::array({{{"label", fit.label}, {"K", fit.K}, {"cant", 2}}})}});
        size += 420;  // about what the three records above take in the text
        if (i % 2000 == 0)
            size = p.dump().size();
    }
    return p.dump();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Resident memory now and at its peak (MiB), from the kernel's account of this process.
std::pair<double, double> memory()
{
    QFile status("/proc/self/status");
    double rss = 0, hwm = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
        }
    return {rss, hwm};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double mb = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 10;
    QTemporaryDir tmp;
    cx::RuntimeOptions options;
    options.settingsFile = tmp.filePath("settings.ini");
    options.welcomeTour = false;
    cx::AppRuntime runtime(options);
    cx::MainWindow& window = runtime.window();
    window.show();
    window.repaint();
    QApplication::processEvents();

    const std::string text = proyecto(runtime.calc(), static_cast<std::size_t>(mb * 1e6));
    const QString path = tmp.filePath("proyecto.json");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(path));
        return 1;
    }
    // A parse or an opening is timed cold (the memory given back to the system first, so it pays
    // for the pages it fills, as the first opening in a session does) and warm (right after one).
    auto parse = [&] {
        QElapsedTimer clock;
        clock.start();
        const cx::Json parsed = cx::Json::parse(text, nullptr, false);
        const double ms = clock.nsecsElapsed() / 1e6;
        return parsed.is_discarded() ? -1.0 : ms;
    };
    std::vector<double> plainCold, plainWarm;
    for (int i = 0; i < 3; ++i) {
        malloc_trim(0);
        plainCold.push_back(parse());
        plainWarm.push_back(parse());
    }
    malloc_trim(0);
    const auto before = memory();

    auto open = [&] {
        QElapsedTimer clock;
        clock.start();
        const cx::shell::BridgeOutcome opened = runtime.bridge().openProjectByPath(path);
        QApplication::processEvents();
        window.repaint();
        if (opened.kind != cx::shell::BridgeOutcome::Done) {
            std::fprintf(stderr, "no se abrió: %s\n", qPrintable(opened.error));
            std::exit(1);
        }
        return clock.nsecsElapsed() / 1e6;
    };
    const double openCold = open();
    const auto afterOpen = memory();
    const double openWarm = open();

    for (const cx::ModuleInfo& m : cx::MODULES()) {
        window.shell()->openModule(m.key, m.category);
        QApplication::processEvents();
        window.repaint();
    }
    const auto afterPanels = memory();

    std::printf("Proyecto de %.1f MB (%zu filas AF, %zu tramos)\n", text.size() / 1e6,
        runtime.calc().STATE.gastos.af.size(), runtime.calc().STATE.tramos.size());
    std::printf("                     en frío     en caliente\n");
    std::printf("JSON plano       : %8.1f ms   %8.1f ms   (mediana de 3)\n", median(plainCold), median(plainWarm));
    std::printf("Abrir y pintar   : %8.1f ms   %8.1f ms\n", openCold, openWarm);
    std::printf("Razón            : %8.2f ×    %8.2f ×\n", openCold / median(plainCold), openWarm / median(plainWarm));
    std::printf("Memoria antes de abrir    : RSS %6.1f MiB\n", before.first);
    std::printf("Memoria tras abrir        : RSS %6.1f MiB\n", afterOpen.first);
    std::printf("Tras visitar cada panel   : RSS %6.1f MiB   VmHWM %6.1f MiB\n", afterPanels.first, afterPanels.second);
    return 0;
}
