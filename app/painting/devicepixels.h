#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

class QWidget;

// On a screen scaled by a fraction, one logical pixel covers one or two
// device pixels, and Qt rounds the same logical edge differently on its
// different paths: a picture shows a logical pixel on the device pixels
// whose centres it covers, a repaint request takes in those whose edges it
// rounds to. A partial repaint that misses a device pixel of what it
// changes leaves that pixel as it was, and an inverting marker painted
// twice over a pixel undoes itself. These helpers keep both in step. Qt 6.4
// and 6.8 alike; upstream the rounding is an open report (QTBUG-96223).
namespace DevicePixels {

// The device pixels whose centres lie inside rect mapped by toDevice: where
// a picture shows rect's pixels (drawPicture sees to it on every path).
// Drawn at less than one device pixel per logical pixel, a narrow rect may
// hold no centre; it then has the device pixel its own centre lies in, so
// that a marker one pixel wide never vanishes.
inline QRect shown(const QTransform &toDevice, const QRect &rect)
{
    const auto firstCentreFrom = [](qreal edge) { return int(std::ceil(edge - 0.5)); };
    const QRectF mapped = toDevice.mapRect(QRectF(rect));
    QPoint topLeft(firstCentreFrom(mapped.left()), firstCentreFrom(mapped.top()));
    QPoint end(firstCentreFrom(mapped.right()), firstCentreFrom(mapped.bottom()));
    if (!rect.isEmpty() && end.x() == topLeft.x()) {
        topLeft.rx() = int(std::floor(mapped.center().x()));
        end.rx() = topLeft.x() + 1;
    }
    if (!rect.isEmpty() && end.y() == topLeft.y()) {
        topLeft.ry() = int(std::floor(mapped.center().y()));
        end.ry() = topLeft.y() + 1;
    }
    return QRect(topLeft, end - QPoint(1, 1));
}

// The smallest logical rectangle (in widget's coordinates) whose repaint
// takes in every device pixel that painting rect may change.
QRect repaintRect(const QWidget *widget, const QRect &rect);

// Whether each logical pixel is a whole number of device pixels, so that
// every logical rectangle has whole device edges.
bool wholeScale(const QWidget *widget);

// Calls fill for the device rectangle cut into bands of whole rows, top to
// bottom. Unless it is a plain solid rectangle, Qt's raster engine hands a
// fill of 96 device rows or more to its worker threads, and for a narrow or
// patterned fill that hand-off costs many times the fill itself; a band
// stays on the painting thread (Qt 6.4 and 6.8; a matter of speed, with no
// upstream report).
constexpr int FillBandRows = 64;

template<typename Fill>
void fillInBands(const QRect &device, Fill fill)
{
    for (int top = device.top(); top <= device.bottom(); top += FillBandRows)
        fill(QRect(device.left(), top, device.width(), std::min(FillBandRows, device.bottom() + 1 - top)));
}

// Paints in pieces, each clipped to a rectangle of device pixels while the
// painter's world transform stays as it was, so that a piece fits the device
// pixels exactly at fractional scales too.
class DeviceClip
{
public:
    explicit DeviceClip(QPainter &painter)
        : m_painter(painter)
        , m_world(painter.worldTransform())
        , m_deviceWorld(painter.deviceTransform().inverted() * m_world)
    {
    }

    template<typename Paint>
    void paint(const QRect &device, Paint paint) const
    {
        m_painter.save();
        m_painter.setWorldTransform(m_deviceWorld);
        m_painter.setClipRect(device, Qt::IntersectClip);
        m_painter.setWorldTransform(m_world);
        paint();
        m_painter.restore();
    }

private:
    QPainter &m_painter;
    const QTransform m_world;
    const QTransform m_deviceWorld;
};

// Calls paint once for each rectangle of the painter's system clip, with
// the painter clipped to that rectangle. Under a clip of several rectangles
// Qt's raster engine fills span by span, a row at a time, and a widget with
// opaque controls on it has such a clip; under one rectangle a solid fill is
// a single rectangle fill, for a tall one tens of times less work. Together
// the rectangles paint exactly what one paint under the whole clip would.
template<typename Paint>
void paintPerClipRect(QPainter &painter, Paint paint)
{
    const QRegion clip = painter.paintEngine()->systemClip();
    if (clip.rectCount() <= 1) {
        paint();
        return;
    }
    const DeviceClip pieces(painter);
    for (const QRect &part : clip)
        pieces.paint(part, paint);
}

// Fills rect, a line of a frame, in the device pixels that show it. Drawn
// at less than one device pixel per logical pixel, Qt's fill of a line one
// pixel wide may fall between device pixel centres and leave a gap in the
// frame; here it keeps at least the device pixel its middle lies in (Qt 6.4
// and 6.8; QTBUG-96223).
inline void fillShown(QPainter &painter, const QRect &rect, const QBrush &brush)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.m11() >= 1 && toDevice.m22() >= 1) {
        painter.fillRect(rect, brush);
        return;
    }
    painter.save();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.fillRect(shown(toDevice, rect), brush);
    painter.restore();
}

// Lets Qt skip painting beneath widget when it paints all of itself, but
// only on a whole-number scale: at a fractional one Qt may leave a device
// column or row at the widget's edge to neither the widget nor its parent,
// and then nothing paints it (Qt 6.4 and 6.8; no upstream report known
// beyond QTBUG-96223). The wish is granted anew whenever the widget's
// scale may have changed: on another screen, or on the same one.
void setOpaque(QWidget *widget, bool opaque);

} // namespace DevicePixels
