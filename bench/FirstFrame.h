#pragma once

// For the start-up benchmark: notes the moment the window's first frame is painted and the
// resident memory then, lets the program idle for a moment, and ends it, printing on standard
// output "<steady clock at the first frame, ns> <RSS at the first frame, kB> <RSS idle, kB>".
// The steady clock is the system's monotonic clock, which the benchmark reads too.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

class FirstFrameExit : public QObject
{
public:
    // How long the program idles after its first frame before the idle memory is read.
    static constexpr int IdleMilliseconds = 400;

    explicit FirstFrameExit(QObject *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The frame is painted when the paint event has been handled; the note waits for that.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [this] {
                m_frame = std::chrono::steady_clock::now().time_since_epoch();
                m_frameKilobytes = ResidentKilobytes();
                QTimer::singleShot(IdleMilliseconds, [this] {
                    std::printf("%lld %lld %lld\n",
                                static_cast<long long>(
                                    std::chrono::duration_cast<std::chrono::nanoseconds>(m_frame).count()),
                                m_frameKilobytes, ResidentKilobytes());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }

private:
    static long long ResidentKilobytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

    bool m_seen = false;
    std::chrono::steady_clock::duration m_frame{};
    long long m_frameKilobytes = -1;
};
