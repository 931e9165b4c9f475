#include "timage.h"

#include "devicepixels.h"
#include "tgraphic.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
}

TImage::~TImage() = default;

void TImage::setPicture(std::unique_ptr<TGraphic> picture)
{
    m_picture = std::move(picture);
    updateOpaqueness();
    update();
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (!m_picture)
        return;
    // On a fractionally scaled screen the repainted device pixels may reach
    // beyond the logical rectangle asked for; one pixel more on each side
    // paints all of them.
    const QRect asked = DevicePixels::wholeScale(this) ? event->rect() : event->rect().adjusted(-1, -1, 1, 1);
    const QRect area = asked & QRect(QPoint(0, 0), m_picture->size());
    if (area.isEmpty())
        return;
    QPainter painter(this);
    m_picture->draw(painter, area);
}

void TImage::resizeEvent(QResizeEvent *)
{
    updateOpaqueness();
}

// Where the picture covers the whole control, nothing beneath it needs painting first.
void TImage::updateOpaqueness()
{
    const bool covered = m_picture && m_picture->size().width() >= width()
                         && m_picture->size().height() >= height();
    DevicePixels::setOpaque(this, covered);
}
