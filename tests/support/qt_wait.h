#pragma once
// Runs the Qt event loop until a condition holds. The limit is only a safety net so that a
// broken test ends instead of hanging; no test measures speed with it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace cx::test {

inline constexpr int kSafetyTimeoutMs = 30'000;

template <class Condition>
bool waitUntil(Condition condition, int safetyMs = kSafetyTimeoutMs)
{
    QDeadlineTimer deadline(safetyMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Delivers whatever is already queued (e.g. to show that nothing else arrives).
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace cx::test
