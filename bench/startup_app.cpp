// The program as main() starts it (settings in a fresh temporary file), for the start-up
// benchmark: it reports its first painted frame and leaves.
#include <QApplication>
#include <QTemporaryDir>

#include "app/app_runtime.h"
#include "app/main_window.h"
#include "first_frame.h"
#include "host/app_context.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(cx::AppConfig::productName());
    QApplication::setOrganizationName(cx::AppConfig::organization());
    QApplication::setApplicationVersion(cx::AppConfig::version());
    QTemporaryDir tmp;
    cx::RuntimeOptions options;
    options.settingsFile = tmp.filePath("settings.ini");
    options.welcomeTour = false;
    cx::AppRuntime runtime(options);
    cx::MainWindow& window = runtime.window();
    new cx::bench::FirstFrame(&window);
    window.show();
    window.activateWindow();
    return app.exec();
}
