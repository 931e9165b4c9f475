#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <functional>

// Ends the process's event loop right after the first paint of `watched`
// for which `ready` holds, so that a benchmark can time a whole start as
// one process run.
class QuitAfterPaint : public QObject
{
public:
    QuitAfterPaint(QWidget *watched, std::function<bool()> ready)
        : m_ready(std::move(ready))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_ready())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<bool()> m_ready;
};

// Writes the process's peak resident memory (kB) to standard output. The
// parent cannot read it from the exit status: a child spawned from a large
// process inherits the parent's high-water mark through exec.
inline void reportPeakMemory()
{
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                std::printf("%ld\n", kib);
        std::fclose(status);
    }
}
