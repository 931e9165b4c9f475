#include "pagefit.h"

#include <algorithm>

namespace PageFit {

qreal scale(const QSizeF &page, const QSize &content)
{
    if (page.width() <= 0 || page.height() <= 0 || content.isEmpty())
        return 1.0;
    return std::min({1.0, page.width() / content.width(), page.height() / content.height()});
}

} // namespace PageFit
