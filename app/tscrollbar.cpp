#include "tscrollbar.h"

#include "devicepixels.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TScrollBar::TScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The arrows, the trough and the thumb cover the whole bar, so the panel
    // beneath is not painted again when the thumb moves.
    DevicePixels::setOpaque(this, true);
}

void TScrollBar::keyPressEvent(QKeyEvent *event)
{
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

QRect TScrollBar::thumbRect(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void TScrollBar::sliderChange(SliderChange change)
{
    if (change == SliderValueChange) {
        const QRect before = thumbRect(m_thumbPosition);
        const QRect after = thumbRect(sliderPosition());
        // On a fractionally scaled screen the trough's dotted pattern
        // lines up with the thumb's place, so all of it changes.
        if (before != after) {
            if (DevicePixels::wholeScale(this))
                update(QRegion(before) + after);
            else
                update();
        }
    } else {
        QScrollBar::sliderChange(change);
    }
    m_thumbPosition = sliderPosition();
}

// On a fractionally scaled screen the style's parts of the bar (arrows,
// trough, thumb) may leave a device column between them that none of them
// paints, which would go on showing where the thumb once stood. The trough,
// as it looks unpressed, is laid under the whole bar first.
void TScrollBar::paintEvent(QPaintEvent *event)
{
    if (!DevicePixels::wholeScale(this)) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.rect = rect();
        option.state &= ~QStyle::State_Sunken;
        QPainter painter(this);
        style()->drawControl(QStyle::CE_ScrollBarAddPage, &option, &painter, this);
    }
    QScrollBar::paintEvent(event);
}
