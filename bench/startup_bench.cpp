// Whole-process start-up of the program against a bare QMainWindow, in the same run.
// Each sample is a fresh process, timed by this parent from just before it is started (so the
// loading of the libraries counts) until it prints "painted" after its first frame. The
// children then report their resident memory (VmRSS, VmHWM). Prints the medians and the ratios.
//   startup_bench [N]   N processes of each (default 11), run offscreen unless told otherwise.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Sample {
    double ms = 0;
    double rssKb = 0;
    double hwmKb = 0;
};

bool runOnce(const QString& program, Sample& out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    while (!seen.contains("painted\n")) {
        if (!p.waitForReadyRead(60000))
            return false;
        seen += p.readAllStandardOutput();
    }
    out.ms = clock.nsecsElapsed() / 1e6;
    p.waitForFinished(60000);
    seen += p.readAllStandardOutput();
    for (const QByteArray& line : seen.split('\n'))
        if (line.startsWith("memory ")) {
            const QList<QByteArray> f = line.split(' ');
            out.rssKb = f.value(1).toDouble();
            out.hwmKb = f.value(2).toDouble();
        }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString programs[2] = {here.filePath("startup_bare"), here.filePath("startup_app")};
    std::vector<double> ms[2], rss[2], hwm[2];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 2; ++k) {
            Sample s;
            if (!runOnce(programs[k], s)) {
                std::fprintf(stderr, "%s no pintó su primer cuadro\n", programs[k].toUtf8().constData());
                return 1;
            }
            ms[k].push_back(s.ms);
            rss[k].push_back(s.rssKb / 1024);
            hwm[k].push_back(s.hwmKb / 1024);
        }
    const char* names[2] = {"QMainWindow vacío   ", "Calculadora Caudalix"};
    std::printf("Proceso completo hasta el primer cuadro pintado, mediana de %d procesos\n", runs);
    for (int k = 0; k < 2; ++k)
        std::printf("%s : %8.2f ms   RSS %6.1f MiB   VmHWM %6.1f MiB\n", names[k], median(ms[k]), median(rss[k]),
            median(hwm[k]));
    std::printf("Razón tiempo          : %8.2f ×\n", median(ms[1]) / median(ms[0]));
    std::printf("Razón RSS             : %8.2f ×\n", median(rss[1]) / median(rss[0]));
    std::printf("Razón VmHWM           : %8.2f ×\n", median(hwm[1]) / median(hwm[0]));
    return 0;
}
