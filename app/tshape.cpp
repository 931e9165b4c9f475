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

// Each side is painted whole and left to the paint's clipping, which on a
// fractionally scaled screen may reach beyond the logical rectangle asked for.
void TShape::paintEvent(QPaintEvent *)
{
    const int w = m_penWidth;
    const QRect frame[] = {
        QRect(0, 0, width(), w),
        QRect(0, height() - w, width(), w),
        QRect(0, w, w, height() - 2 * w),
        QRect(width() - w, w, w, height() - 2 * w),
    };
    QPainter painter(this);
    for (const QRect &side : frame)
        painter.fillRect(side, m_penColor);
}
