#include "restoredbounds.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

bool RestoredBounds::framesKnown()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

// Windows computes a frame from the window's style the moment the window
// exists, and Qt asks it, already in logical pixels.
QMargins RestoredBounds::frameMargins() const
{
    const QWindow *window = m_window->windowHandle();
    return window ? window->frameMargins() : QMargins();
}
