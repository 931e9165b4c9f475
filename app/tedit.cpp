#include "tedit.h"

#include "devicepixels.h"

#include <QPainter>

namespace {

constexpr int BorderWidth = 1;
constexpr Qt::GlobalColor BorderColor = Qt::black;

} // namespace

// Without a frame the line edit fills all of itself with the base colour;
// the text keeps clear of the border by the border's width.
TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    DevicePixels::setOpaque(this, true);
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), BorderWidth), BorderColor);
    painter.fillRect(QRect(r.left(), r.bottom() - BorderWidth + 1, r.width(), BorderWidth), BorderColor);
    painter.fillRect(QRect(r.left(), r.top(), BorderWidth, r.height()), BorderColor);
    painter.fillRect(QRect(r.right() - BorderWidth + 1, r.top(), BorderWidth, r.height()), BorderColor);
}
