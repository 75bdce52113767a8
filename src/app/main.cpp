#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app_runtime.h"
#include "host/app_context.h"
#include "host/error_capture.h"
#include "main_window.h"

int main(int argc, char** argv)
{
    // What an event handler throws is caught and offered as an error report, never lost.
    cx::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(cx::AppConfig::productName());
    QApplication::setOrganizationName(cx::AppConfig::organization());
    QApplication::setApplicationVersion(cx::AppConfig::version());

    // The configuration is prepared on a thread with a large stack before any window exists.
    QString version;
    const QString failure = cx::buildContextOnLargeStack([&] {
        version = cx::AppConfig::version();
        if (version.count('.') != 2)
            throw std::runtime_error("versión de la aplicación inválida");
    });
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        return 1;
    }

    cx::AppRuntime runtime;
    cx::MainWindow& window = runtime.window();
    window.show();
    window.activateWindow();
    const int rc = app.exec();
    if (rc != 0)
        std::fprintf(stderr, "El ciclo de eventos terminó con el código %d\n", rc);
    return rc;
}
