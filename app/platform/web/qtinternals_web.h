#pragma once

#include <QtGlobal>

class QScreen;
class QWindow;

// What the page needs of Qt that Qt offers no public way to do (Qt 6.4,
// 6.8; no upstream report known). The only file that includes Qt's private
// headers is qtinternals_web.cpp.
namespace QtInternals {

// Sets the scale of a screen, and so of the form on it, at run time.
void setScreenScale(QScreen *screen, qreal scale);

// The scale from the window's logical pixels to the page's CSS pixels.
qreal scaleOf(const QWindow *window);

// Has Qt's controls report their changes to the accessibility layer.
void reportAccessibilityChanges();

} // namespace QtInternals
