#include "tshape.h"

#include <QPaintEvent>
#include <QPainter>

TShape::TShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::setPenWidth(int width)
{
    m_penWidth = width;
    update();
}

void TShape::setPenColor(const QColor &color)
{
    m_penColor = color;
    update();
}

void TShape::paintEvent(QPaintEvent *event)
{
    const QRect inside = rect().adjusted(m_penWidth, m_penWidth, -m_penWidth, -m_penWidth);
    const QRegion frame = QRegion(rect()).subtracted(inside) & event->region();
    QPainter painter(this);
    for (const QRect &r : frame)
        painter.fillRect(r, m_penColor);
}
