#pragma once
// What the start-up benchmark's children share: after the first frame of a window is painted,
// print "painted", then the memory the process holds (kB), and leave the event loop.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace cx::bench {

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's paint event comes while its first frame is drawn; the zero timer runs once
        // that frame is finished and flushed.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                std::printf("painted\n");
                std::fflush(stdout);
                printMemory();
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Resident memory now and at its peak, from the kernel's account of this process.
    static void printMemory()
    {
        QFile status("/proc/self/status");
        long rss = 0, hwm = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    rss = line.mid(6).trimmed().split(' ').value(0).toLong();
                else if (line.startsWith("VmHWM:"))
                    hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        std::printf("memory %ld %ld\n", rss, hwm);
        std::fflush(stdout);
    }

    bool m_seen = false;
};

}  // namespace cx::bench
