#pragma once
// The program's fixed configuration, the application-data folder and the services a
// window asks the host for: paths, version and restart.
#include <QString>
#include <QStringList>
#include <functional>

namespace cx {

struct AppConfig {
    static QString productName() { return QStringLiteral("Calculadora Caudalix"); }
    static QString organization() { return QStringLiteral("Caudalix"); }
    // Reverse-domain identifier; it also names the per-user application-data folder.
    static QString identifier() { return QStringLiteral("cl.caudalix.calculadora"); }
    static QString version();  // major.minor.patch of the build
    static constexpr int width = 1280, height = 800, minWidth = 1024, minHeight = 640;
};

// Builds the configuration on a thread with an 8 MiB stack and waits for it. Returns an
// error text when the thread cannot be created or building failed; empty on success.
QString buildContextOnLargeStack(const std::function<void()>& build);

// The per-user application-data folder: the user's data location and a sub-folder named by
// the identifier. Always the same path; the folder is not created here.
QString appDataFolder();
QString pathJoin(const QStringList& pieces);
// Ends the program and starts it again with the same arguments.
void restartProgram();

}  // namespace cx
