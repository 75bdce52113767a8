/*
 * Gathers failures in one place. GuardedApplication::notify hands exceptions thrown by event
 * handlers to reportCurrentException, which passes them to the process-wide sink. Qt warnings and
 * notes on uncaught exceptions go to the logger set by routeQtMessagesTo. On POSIX systems,
 * installCrashHandler runs once per process and keeps a marker file open so that a fatal signal
 * leaves one line in it for the next run.
 */
#include "error_capture.h"

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#if defined(__unix__) || defined(__APPLE__)
#include <cxxabi.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>
#define CX_POSIX_CRASH 1
#endif

namespace cx {

namespace {

ErrorSink& sink()
{
    // A function-local static exists on first use, whatever the order of static initialisation.
    static ErrorSink s;
    return s;
}

std::atomic<Logger*> g_log{nullptr};

void logLine(const std::string& line)
{
    if (Logger* l = g_log.load())
        l->log(line);
}

// The type of the exception in flight, readable.
std::string currentExceptionType()
{
#ifdef CX_POSIX_CRASH
    if (const std::type_info* t = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* name = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
        // When demangling fails the mangled name is kept; free of a null pointer does nothing.
        std::string out = status == 0 && name ? name : t->name();
        std::free(name);
        return out;
    }
#endif
    return "excepción";
}

std::string currentExceptionMessage()
{
    try {
        // Rethrowing the exception in flight lets the catch clauses pick its message, so this must
        // run while an exception is current.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

void onTerminate()
{
    if (std::current_exception()) {
        const std::string msg = currentExceptionMessage();
        logLine("Excepción no capturada (" + currentExceptionType() + "): " + msg + "; el programa termina");
    } else {
        logLine("El programa terminó por std::terminate");
    }
    // abort raises SIGABRT, which the crash handler, once installed, records in the marker file.
    std::abort();
}

QtMessageHandler g_previousHandler = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info messages, and every message while no logger is set, go to the previous
    // handler unchanged.
    if (type == QtDebugMsg || type == QtInfoMsg || !g_log.load()) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        return;
    }
    const char* kind = type == QtWarningMsg ? "advertencia" : type == QtCriticalMsg ? "crítico" : "fatal";
    std::string line = std::string("Qt (") + kind + "): " + message.toStdString();
    if (context.category && std::strcmp(context.category, "default") != 0)
        line += std::string(" [") + context.category + "]";
    logLine(line);
}

#ifdef CX_POSIX_CRASH
int g_markerFd = -1;
// Signals whose default action ends the program with a fault.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Handlers run on this stack, so a crash caused by stack overflow still has room to write the
// marker.
alignas(16) char g_altStack[64 * 1024];

// Decimal digits of v into out (no terminator); returns how many. Async-signal-safe.
int digits(long long v, char* out)
{
    char tmp[24];
    int n = 0;
    // Negative values print as 0; 1234 is gathered as 4,3,2,1 in tmp and copied reversed.
    if (v < 0)
        v = 0;
    do {
        tmp[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 20);
    for (int i = 0; i < n; ++i)
        out[i] = tmp[n - 1 - i];
    return n;
}

// Only async-signal-safe calls: clock_gettime, write, raise.
void onCrash(int signal)
{
    if (g_markerFd >= 0) {
        char line[96];
        int n = 0;
        const char head[] = "caudalix-fallo senal=";
        std::memcpy(line, head, sizeof head - 1);
        n += sizeof head - 1;
        n += digits(signal, line + n);
        const char ts[] = " ts=";
        std::memcpy(line + n, ts, sizeof ts - 1);
        n += sizeof ts - 1;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Milliseconds since the epoch: seconds times 1000 plus the whole milliseconds of the
        // nanosecond part.
        n += digits(static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, line + n);
        line[n++] = '\n';
        const ssize_t written = write(g_markerFd, line, static_cast<size_t>(n));
        (void)written;
    }
    // SA_RESETHAND put the default action back: raising again ends the program as the signal would.
    raise(signal);
}
#endif

}  // namespace

void setErrorSink(ErrorSink s)
{
    sink() = std::move(s);
}

bool hasErrorSink()
{
    return static_cast<bool>(sink());
}

bool reportCurrentException(const std::string& where, const char* origen)
{
    // Without a sink the exception is left untouched, so the caller can rethrow it.
    if (!sink())
        return false;
    try {
        std::string message = currentExceptionMessage();
        const std::string type = currentExceptionType();
        if (message.empty())
            message = "Error";
        // The stack text is the type and then the location, e.g. "std::runtime_error lanzada al
        // atender un evento de QPushButton".
        sink()(message, type + " " + where, origen);
    } catch (...) {
        // Reporting must never raise a new error.
    }
    return true;
}

void routeQtMessagesTo(Logger* log)
{
    static bool installed = false;
    g_log.store(log);
    // The handler is installed once; later calls only swap the logger.
    if (!installed && log) {
        installed = true;
        g_previousHandler = qInstallMessageHandler(onQtMessage);
    }
}

std::string installCrashHandler(const std::string& markerPath)
{
    static bool installed = false;
    if (installed)
        return "";
    installed = true;
    std::set_terminate(onTerminate);
    std::string earlier;
    QFile previous(QString::fromStdString(markerPath));
    if (previous.open(QIODevice::ReadOnly))
        earlier = previous.read(4096).toStdString();
    previous.close();
#ifdef CX_POSIX_CRASH
    // This stays open for the process's lifetime, so the handler needs only write; on failure it
    // is -1 and no marker is written.
    g_markerFd = ::open(markerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action before the handler runs, and the re-raise in
    // onCrash relies on this.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int s : CRASH_SIGNALS)
        sigaction(s, &action, nullptr);
#endif
    return earlier;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QByteArray cls = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("?");
        const QByteArray name = receiver ? receiver->objectName().toUtf8() : QByteArray();
        const std::string where = "lanzada al atender un evento de " + cls.toStdString()
            + (name.isEmpty() ? std::string() : " \"" + name.toStdString() + "\"");
        // With no sink the exception continues out of notify; a reported one makes the event count
        // as not handled.
        if (!reportCurrentException(where, "app"))
            throw;
    }
    return false;
}

}  // namespace cx
