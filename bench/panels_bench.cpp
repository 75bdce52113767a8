// The first opening of each built calculator panel, as the user meets it: a fresh program shows
// "Inicio", then the module is chosen in the sidebar; timed from the choice to its frame painted
// (the calculator view and the panel built, the entry work done). Each sample is its own
// process; prints the median per module.
//   panels_bench [N]   N processes per module (default 5), offscreen unless told otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app_runtime.h"
#include "app/main_window.h"
#include "calculator/core/registry.h"

namespace {

const char* const MODULES[] = {"gastos", "medidor", "arranque", "perdidas", "cinetico", "bomba", "estanque"};

int child(int argc, char** argv, const char* key)
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    cx::RuntimeOptions options;
    options.settingsFile = tmp.filePath("settings.ini");
    options.welcomeTour = false;
    cx::AppRuntime runtime(options);
    cx::MainWindow& window = runtime.window();
    window.show();
    window.repaint();
    QApplication::processEvents();
    const cx::ModuleInfo* info = cx::findModule(key);
    if (!info)
        return 2;
    QElapsedTimer clock;
    clock.start();
    window.shell()->openModule(info->key, info->category);
    QApplication::processEvents();
    window.repaint();
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::strcmp(argv[1], "--one") == 0)
        return child(argc, argv, argv[2]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("Primera apertura de cada módulo desde Inicio, mediana de %d procesos\n", runs);
    for (const char* key : MODULES) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            p.start(QString::fromLocal8Bit(argv[0]), {"--one", key});
            p.waitForFinished(60000);
            ms.push_back(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toDouble());
        }
        std::printf("%-10s : %8.2f ms\n", key, median(ms));
    }
    return 0;
}
