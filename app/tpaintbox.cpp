#include "tpaintbox.h"

#include <QPaintEvent>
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
        update(*m_marker);
    m_marker = marker;
    update(marker);
}

void TPaintBox::paintEvent(QPaintEvent *event)
{
    if (!m_marker || !event->rect().intersects(*m_marker))
        return;
    QPainter painter(this);
    // Not (black xor screen): each pixel becomes 255 - c in every channel.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.fillRect(*m_marker & event->rect(), Qt::black);
}
