#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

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
