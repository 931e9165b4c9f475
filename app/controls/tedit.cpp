#include "tedit.h"

#include "devicepixels.h"
#include "screenreader.h"
#include "tshape.h"

#include <QFocusEvent>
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
    TShape::fillOutline(painter, rect(), BorderWidth, BorderColor);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    if (screenReaderListens() && isReadOnly()) {
        QFocusEvent unselecting(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&unselecting);
        return;
    }
    QLineEdit::focusInEvent(event);
}
