#include "pagefit.h"

#include <algorithm>
#include <cmath>

namespace PageFit {

qreal scale(const QSizeF &page, const QSize &content)
{
    if (page.width() <= 0 || page.height() <= 0 || content.isEmpty())
        return 1.0;
    return std::min({1.0, page.width() / content.width(), page.height() / content.height()});
}

namespace {

// A device pixel is painted when its centre lies inside what is painted;
// a little is kept back for Qt 6.4's painter, which takes the device's
// ratio in steps of 1/65536 (Qt 6.8 passes it whole; no upstream report
// known). It may stay after Qt 6.4: it costs nothing.
constexpr qreal MostUncovered = 0.4;

bool covers(qreal scale, const QSize &page, qreal ratio)
{
    for (const int side : {page.width(), page.height()}) {
        const qreal shown = std::round(side / scale) * scale;
        if ((side - shown) * ratio > MostUncovered)
            return false;
    }
    return true;
}

} // namespace

qreal covering(qreal scale, const QSize &page, qreal ratio)
{
    if (page.isEmpty() || covers(scale, page, ratio))
        return scale;
    // The factors below scale at which one side of the page is a whole
    // number of the window's pixels, from the largest down: that side is
    // then covered, and soon the other is too.
    for (int more = 0; more < 64; ++more) {
        qreal best = 0;
        for (const int side : {page.width(), page.height()}) {
            const qreal candidate = side / (std::ceil(side / scale) + more);
            if (candidate <= scale && candidate > best && covers(candidate, page, ratio))
                best = candidate;
        }
        if (best > 0)
            return best;
    }
    return scale;
}

} // namespace PageFit
