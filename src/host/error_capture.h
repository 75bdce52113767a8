#pragma once
// The process-wide half of the error capture: exceptions that escape an event handler or a
// deferred task, Qt's own warnings, uncaught exceptions that end the program, and the crash
// handler. What is caught goes to one sink (the shell's error reports) and to the diagnostic log.
#include <QApplication>
#include <QString>
#include <functional>
#include <string>

#include "common/services.h"

namespace cx {

// Where caught errors go: message, stack (what is known of where), origin ("app", "promise").
using ErrorSink = std::function<void(const std::string& mensaje, const std::string& stack, const char* origen)>;
void setErrorSink(ErrorSink sink);
bool hasErrorSink();
// Hands an exception in flight (call from inside a catch block) to the sink; false when there
// is no sink (the caller then lets it go on as before).
bool reportCurrentException(const std::string& where, const char* origen);

// Qt's warnings, critical and fatal messages go to the diagnostic log (through `log`, which may
// hide secrets), and so does an uncaught exception before the program ends; debug and info
// messages keep Qt's own handler. Null stops it; whoever owns `log` calls this with null first.
void routeQtMessagesTo(Logger* log);

// The crash handler: reads what an earlier run left in `markerPath` (returned, empty when it
// ended well), opens the file empty and keeps it open; on SIGSEGV, SIGABRT, SIGBUS, SIGFPE or
// SIGILL the handler only writes one line "caudalix-fallo senal=N ts=MS" with write(2) on an
// alternate stack and re-raises the signal with its default action. Also installs the
// terminate handler, which logs an uncaught exception and aborts. Once per process; a later
// call only returns "".
std::string installCrashHandler(const std::string& markerPath);

// A QApplication whose event delivery catches what an event handler throws: Qt must never
// see an exception pass through it.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace cx
