#include "tpaintbox.h"

#include "devicepixels.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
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
