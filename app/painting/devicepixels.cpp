#include "devicepixels.h"

#include <QEvent>
#include <QTransform>
#include <QWidget>

#include <cmath>

namespace {

int toDevice(qreal scale, int logical)
{
    return qRound(logical * scale);
}

// The logical span [first, last) whose repaint takes in device pixels
// [from, to), whether Qt rounds its two edges or its start and length.
std::pair<int, int> repaintSpan(qreal scale, int from, int to)
{
    int first = int(std::floor(from / scale));
    while (toDevice(scale, first) > from)
        --first;
    int last = int(std::ceil(to / scale));
    while (std::min(toDevice(scale, last), toDevice(scale, first) + toDevice(scale, last - first)) < to)
        ++last;
    return {first, last};
}

// Whether the event may come with a new scale. From Qt 6.6 on a window's
// scale can change on the same screen (QEvent::DevicePixelRatioChange): on
// Wayland the compositor tells a fractional scale only after the first
// frame, painted at a whole one. A Qt feature, not a fault; the check for
// the version goes with Qt 6.4.
bool changesScale(QEvent::Type type)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (type == QEvent::DevicePixelRatioChange)
        return true;
#endif
    return type == QEvent::ScreenChangeInternal;
}

// Holds a widget's wish to be opaque and grants it anew whenever the widget's
// scale may have changed.
class OpaqueWish : public QObject
{
    Q_OBJECT

public:
    explicit OpaqueWish(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    void apply(QWidget *widget, bool opaque)
    {
        m_opaque = opaque;
        widget->setAttribute(Qt::WA_OpaquePaintEvent, m_opaque && DevicePixels::wholeScale(widget));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (changesScale(event->type()))
            apply(static_cast<QWidget *>(watched), m_opaque);
        return false;
    }

private:
    bool m_opaque = false;
};

} // namespace

namespace DevicePixels {

QRect repaintRect(const QWidget *widget, const QRect &rect)
{
    if (wholeScale(widget) || rect.isEmpty())
        return rect;
    const qreal scale = widget->devicePixelRatio();
    const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
    const QTransform toDevice = QTransform::fromScale(scale, scale).translate(origin.x(), origin.y());
    // Both the centre rule of pictures and the edge rounding of fills.
    const QRect device = shown(toDevice, rect) | toDevice.mapRect(QRectF(rect)).toAlignedRect();
    const auto [left, right] = repaintSpan(scale, device.left(), device.right() + 1);
    const auto [top, bottom] = repaintSpan(scale, device.top(), device.bottom() + 1);
    return QRect(left, top, right - left, bottom - top).translated(-origin);
}

bool wholeScale(const QWidget *widget)
{
    const qreal scale = widget->devicePixelRatio();
    return scale == std::floor(scale);
}

void setOpaque(QWidget *widget, bool opaque)
{
    auto *wish = widget->findChild<OpaqueWish *>(QString(), Qt::FindDirectChildrenOnly);
    if (!wish)
        wish = new OpaqueWish(widget);
    wish->apply(widget, opaque);
}

} // namespace DevicePixels

#include "devicepixels.moc"
