#include "tpaintbox.h"

#include "devicepixels.h"

#include <QPainter>

#include <algorithm>

namespace {

// Qt's raster engine hands a fill of more than 64 rows to its worker
// threads. For a marker one column wide that hand-off costs many times the
// fill itself, so the marker is filled in bands that stay on this thread.
constexpr int FillBandRows = 64;

} // namespace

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
    for (int top = device.top(); top <= device.bottom(); top += FillBandRows) {
        const int rows = std::min(FillBandRows, device.bottom() + 1 - top);
        painter.fillRect(QRect(device.left(), top, device.width(), rows), Qt::black);
    }
}
