#pragma once

#include <QSize>
#include <QSizeF>

// In a page, the form is shown whole on whatever the browser gives it: a
// phone, a tablet held either way, a laptop under its browser bar. It is
// drawn smaller, never larger than the browser's own zoom makes it.
namespace PageFit {

// The factor by which content is drawn so that it fits a page of this size
// (both in the page's CSS pixels): at most 1, and 1 for a page that has no
// size yet, as while it is hidden.
qreal scale(const QSizeF &page, const QSize &content);

// The largest factor up to scale at which the window, whose size in its own
// pixels is the page's divided by the factor and rounded to whole pixels,
// still paints the page's last device pixel on either axis; at some factors
// the rounding leaves that pixel uncovered, a line of nothing at the page's
// edge. ratio is the page's device pixels per CSS pixel.
qreal covering(qreal scale, const QSize &page, qreal ratio);

// Below this scale the form is hard to use with a finger.
inline constexpr qreal TurnBelow = 0.5;

} // namespace PageFit
