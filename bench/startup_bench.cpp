// Start to first paint of the main window, against a bare QMainWindow, in the same run.
// Each sample is a fresh process timed from the start of main() to the first painted frame;
// the parent prints the median of each and their ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app_runtime.h"
#include "app/main_window.h"

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int child(int argc, char** argv, bool bare, QElapsedTimer& clock)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    if (bare) {
        QMainWindow w;
        w.resize(1280, 800);
        w.show();
        w.grab();
        std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
        return 0;
    }
    cx::RuntimeOptions options;
    options.settingsFile = tmp.filePath("settings.ini");
    cx::AppRuntime runtime(options);
    cx::MainWindow& w = runtime.window();
    w.show();
    w.grab();
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (argc > 2 && std::strcmp(argv[1], "--one") == 0)
        return child(argc, argv, std::strcmp(argv[2], "bare") == 0, clock);

    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 11;
    std::vector<double> bare, ours;
    for (int i = 0; i < runs; ++i) {
        for (const char* which : {"bare", "caudalix"}) {
            QProcess p;
            p.start(QString::fromLocal8Bit(argv[0]), {"--one", which});
            p.waitForFinished(60000);
            const double ms = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toDouble();
            (std::strcmp(which, "bare") == 0 ? bare : ours).push_back(ms);
        }
    }
    const double b = median(bare), o = median(ours);
    std::printf("QMainWindow vacío      : %8.2f ms (mediana de %d procesos)\n", b, runs);
    std::printf("Calculadora Caudalix   : %8.2f ms (mediana de %d procesos)\n", o, runs);
    std::printf("Razón                  : %8.2f ×\n", o / b);
    return 0;
}
