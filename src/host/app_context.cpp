/*
 * Supplies the build version and runs a setup callable on a thread with an 8 MiB stack, returning
 * its error text. It also offers helpers to build paths and a restart that starts the executable
 * again before leaving the event loop.
 */
#include "app_context.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <exception>
#include <pthread.h>

namespace cx {

QString AppConfig::version()
{
    return QStringLiteral(CX_VERSION);
}

namespace {
struct ThreadJob {
    const std::function<void()>* build;
    QString error;
};

void* runJob(void* arg)
{
    auto* job = static_cast<ThreadJob*>(arg);
    // Every exception becomes text here, so none crosses the thread boundary; the caller reads
    // job.error after the join.
    try {
        (*job->build)();
    } catch (const std::exception& e) {
        job->error = QString::fromUtf8(e.what());
    } catch (...) {
        job->error = QStringLiteral("falla desconocida al preparar el programa");
    }
    return nullptr;
}
}  // namespace

QString buildContextOnLargeStack(const std::function<void()>& build)
{
    const QString noThread = QStringLiteral("unable to create thread with 8MiB stack");
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return noThread;
    ThreadJob job{&build, {}};
    pthread_t thread;
    // Because of the &&, pthread_create runs only if the stack size was accepted.
    const bool created =
        pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u) == 0 && pthread_create(&thread, &attr, runJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!created)
        return noThread;
    // Joining before returning keeps job and build alive for the whole run of the thread.
    pthread_join(thread, nullptr);
    return job.error;
}

QString appDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(AppConfig::identifier());
}

QString pathJoin(const QStringList& pieces)
{
    QString out;
    for (const QString& p : pieces) {
        if (p.isEmpty())
            continue;
        // An absolute piece restarts the path and empty pieces are skipped: {"/a", "", "b", "/c",
        // "d"} gives "/c/d".
        if (out.isEmpty() || QDir::isAbsolutePath(p))
            out = p;
        else
            out = out.endsWith('/') ? out + p : out + '/' + p;
    }
    return QDir::toNativeSeparators(QDir::cleanPath(out));
}

void restartProgram()
{
    const QStringList args = QCoreApplication::arguments().mid(1);
    QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
    QCoreApplication::exit(0);
}

}  // namespace cx
