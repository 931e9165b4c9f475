#include "tpanel.h"

#include "devicepixels.h"

#include <QApplication>
#include <QHideEvent>
#include <QPainter>

// The panel paints every pixel of itself, so whatever lies beneath it need
// not be painted first when it or one of its controls changes.
TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    DevicePixels::setOpaque(this, true);
}

QColor TPanel::color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void TPanel::setBevelOuter(Bevel bevel)
{
    m_bevel = bevel;
    update();
}

// The whole panel is filled, not only the logical rectangle asked for: on a
// fractionally scaled screen the repainted device pixels may reach beyond
// it, and the clipping keeps the fill to them.
void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DevicePixels::paintPerClipRect(painter, [&] { drawPanel(painter); });
}

void TPanel::drawPanel(QPainter &painter) const
{
    painter.fillRect(rect(), palette().window());

    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor &topLeft = m_bevel == Raised ? light : dark;
    const QColor &bottomRight = m_bevel == Raised ? dark : light;
    const QRect r = rect();
    DevicePixels::fillShown(painter, QRect(r.left(), r.top(), r.width(), 1), topLeft);
    DevicePixels::fillShown(painter, QRect(r.left(), r.top(), 1, r.height()), topLeft);
    DevicePixels::fillShown(painter, QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    DevicePixels::fillShown(painter, QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void TPanel::hideEvent(QHideEvent *event)
{
    QWidget *focused = QApplication::focusWidget();
    if (!event->spontaneous() && focused && isAncestorOf(focused))
        window()->setFocus(Qt::OtherFocusReason);
    QWidget::hideEvent(event);
}
