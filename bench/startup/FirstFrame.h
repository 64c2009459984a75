// Start-up probe shared by the editor's and the minimal program's start-up benchmarks.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Waits for the first paint of `window`; once that frame is flushed, prints the monotonic clock
// in nanoseconds and the resident set size in KiB on one line, and quits the event loop.
class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(QWidget* window) : window(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* target, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!seen && event->type() == QEvent::Paint && widget && widget->window() == window) {
            seen = true;
            // The frame reaches the screen after the paint events of this pass: report then.
            QTimer::singleShot(0, [] { Report(); });
        }
        return false;
    }

private:
    static void Report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        std::printf("first_frame_ns=%lld rss_kib=%ld\n", ns, ResidentKiB());
        std::fflush(stdout);
        QApplication::quit();
    }

    static long ResidentKiB()
    {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        if (!status)
            return -1;
        char line[256];
        long kib = -1;
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                kib = std::atol(line + 6);
        std::fclose(status);
        return kib;
    }

    QWidget* window;
    bool seen = false;
};
