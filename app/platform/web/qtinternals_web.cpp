#include "qtinternals_web.h"

#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace QtInternals {

// Qt 6.4, 6.8: QHighDpiScaling::setScreenFactor, as there is no public API
// to change a screen's scale at run time (no upstream report known).
void setScreenScale(QScreen *screen, qreal scale)
{
    QHighDpiScaling::setScreenFactor(screen, scale);
}

// Qt 6.4, 6.8: QHighDpiScaling::factor, as no public call tells the factor
// between a window's logical pixels and its platform window's (no upstream
// report known).
qreal scaleOf(const QWindow *window)
{
    return QHighDpiScaling::factor(window);
}

// Qt's controls tell their changes only while a screen reader is said to
// listen, which in a page no bridge of Qt's says. Qt 6.4, 6.8: QAccessible
// has isActive() but no public setter, so the platform's accessibility is
// set active (no upstream report known).
void reportAccessibilityChanges()
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(true);
}

} // namespace QtInternals
