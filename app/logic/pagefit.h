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

// Below this scale the form is hard to use with a finger.
inline constexpr qreal TurnBelow = 0.5;

} // namespace PageFit
