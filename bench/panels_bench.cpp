// The first opening of each built calculator panel, as the user meets it: a fresh program shows
// "Inicio", then the module is chosen in the sidebar; timed from the choice to its frame painted
// (the calculator view and the panel built, the entry work done). Each sample is its own
// process; prints the median per module, and the same panel's first opening once another
// module's panel was open (the calculator view already built: what each later panel costs).
//   panels_bench [N] [module…]   N processes per module and case (default 5), every built module
//   unless named; offscreen unless told otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_runtime.h"
#include "app/main_window.h"
#include "calculator/core/registry.h"

namespace {

// The timed part alone, out of line so a profiler can be told to count only it
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedOpening*').
[[gnu::noinline]] double timedOpening(cx::MainWindow& window, const cx::ModuleInfo& info)
{
    QElapsedTimer clock;
    clock.start();
    window.shell()->openModule(info.key, info.category);
    QApplication::processEvents();
    window.repaint();
    return clock.nsecsElapsed() / 1e6;
}

int child(int argc, char** argv, const char* key, const char* before)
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
    if (before) {
        const cx::ModuleInfo* first = cx::findModule(before);
        window.shell()->openModule(first->key, first->category);
        QApplication::processEvents();
        window.repaint();
    }
    std::printf("%.3f\n", timedOpening(window, *info));
    // Leave as the program does, through the event loop: what it keeps between runs (the symbols'
    // pictures) is written then, so the later samples meet the caches a second session meets.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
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
        return child(argc, argv, argv[2], argc > 3 ? argv[3] : nullptr);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::string> keys;
    for (int i = 2; i < argc; ++i)
        keys.emplace_back(argv[i]);
    if (keys.empty())
        for (const cx::ModuleInfo& m : cx::MODULES())
            keys.push_back(m.key);
    auto sample = [&](const std::string& key, const char* before) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            QStringList args = {"--one", QString::fromStdString(key)};
            if (before)
                args << before;
            p.start(QString::fromLocal8Bit(argv[0]), args);
            p.waitForFinished(60000);
            ms.push_back(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toDouble());
        }
        return median(ms);
    };
    std::printf("Primera apertura de cada módulo, mediana de %d procesos\n", runs);
    std::printf("%-12s   desde Inicio   tras otro panel\n", "");
    double peor = 0;
    for (const std::string& key : keys) {
        const double inicio = sample(key, nullptr);
        const double otro = sample(key, key == "gastos" ? "medidor" : "gastos");
        peor = std::max(peor, otro);
        std::printf("%-12s : %8.2f ms    %8.2f ms\n", key.c_str(), inicio, otro);
    }
    std::printf("Peor panel tras otro: %.2f ms\n", peor);
    return 0;
}
