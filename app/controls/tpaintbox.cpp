#include "tpaintbox.h"

#include "devicepixels.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The column that the point lies in: on a fractionally scaled screen the
// mouse's logical position has a fraction, and the marker for a column
// covers all of it. Qt's way from device to logical pixels may leave a
// position on a column's edge a hair short of it (Qt 6.8 at 1.5: 500 comes
// as 499.99999999999989; no upstream report known, the rounding in general
// is QTBUG-96223); no real position lies that close to an edge.
int columnOf(const QMouseEvent *event)
{
    constexpr qreal RoundTripSlack = 1e-9;
    return static_cast<int>(std::floor(event->position().x() + RoundTripSlack));
}

} // namespace

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
}

void TPaintBox::setMarker(const QRect &marker)
{
    if (m_marker == marker)
        return;
    if (m_marker)
        update(DevicePixels::repaintRect(this, *m_marker));
    m_marker = marker;
    update(DevicePixels::repaintRect(this, marker));
}

// The marker is filled in device pixels, exactly those that show the
// pixels beneath it, whatever part of it this paint takes in: the paint's
// clipping keeps it to what was repainted beneath.
void TPaintBox::paintEvent(QPaintEvent *)
{
    if (!m_marker)
        return;
    QPainter painter(this);
    const QRect device = DevicePixels::shown(painter.deviceTransform(), *m_marker);
    painter.setWorldTransform(painter.deviceTransform().inverted());
    // Not (black xor screen): each pixel becomes 255 - c in every channel.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    DevicePixels::fillInBands(device, [&](const QRect &band) { painter.fillRect(band, Qt::black); });
}

// A finger comes here as the mouse that Qt makes of it, so a touch and its
// drag need nothing of their own.
void TPaintBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pressedAt(columnOf(event));
    else
        QWidget::mousePressEvent(event);
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        emit pressedAt(columnOf(event));
}
