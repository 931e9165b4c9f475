#include "tshape.h"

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

void TShape::fillOutline(QPainter &painter, const QRect &rect, int width, const QColor &color)
{
    const QRect sides[] = {
        QRect(rect.left(), rect.top(), rect.width(), width),
        QRect(rect.left(), rect.bottom() + 1 - width, rect.width(), width),
        QRect(rect.left(), rect.top() + width, width, rect.height() - 2 * width),
        QRect(rect.right() + 1 - width, rect.top() + width, width, rect.height() - 2 * width),
    };
    for (const QRect &side : sides)
        painter.fillRect(side, color);
}

// Each side is painted whole and left to the paint's clipping, which on a
// fractionally scaled screen may reach beyond the logical rectangle asked for.
void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillOutline(painter, rect(), m_penWidth, m_penColor);
}
