#include "tscrollbar.h"

#include "devicepixels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace {

// The application's style, except that a scroll bar draws only the parts
// (arrows, trough halves, thumb) that reach into the device pixels being
// repainted. Qt's scroll bar draws all of them whatever it repaints, and
// the arrow buttons cost most. Which part is pressed stays Qt's own
// business: the style option carries it unchanged. On a fractionally
// scaled screen a part may reach into its neighbour's device pixels, so
// there every part is drawn.
class ReachedPartsStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        const QRegion repainted = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
        if (control != CC_ScrollBar || !bar || repainted.isEmpty() || !DevicePixels::wholeScale(widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionSlider reached = *bar;
        for (const SubControl part : {SC_ScrollBarAddLine, SC_ScrollBarSubLine, SC_ScrollBarAddPage,
                                      SC_ScrollBarSubPage, SC_ScrollBarFirst, SC_ScrollBarLast,
                                      SC_ScrollBarSlider, SC_ScrollBarGroove}) {
            if (!(reached.subControls & part))
                continue;
            const QRectF rect = subControlRect(control, bar, part, widget);
            if (!repainted.intersects(painter->deviceTransform().mapRect(rect).toAlignedRect()))
                reached.subControls &= ~part;
        }
        QProxyStyle::drawComplexControl(control, &reached, painter, widget);
    }

    // A trough half is a patterned fill, which on a tall bar would go to Qt's
    // worker threads; clipped to bands of device rows, each piece stays here.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const bool page = element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage;
        const QRect device = page ? painter->deviceTransform().mapRect(QRectF(option->rect)).toAlignedRect() : QRect();
        if (device.height() <= DevicePixels::FillBandRows) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const DevicePixels::DeviceClip pieces(*painter);
        DevicePixels::fillInBands(device, [&](const QRect &band) {
            pieces.paint(band, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
        });
    }
};

QStyle *reachedPartsStyle()
{
    static QPointer<ReachedPartsStyle> style;
    if (!style) {
        style = new ReachedPartsStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

TScrollBar::TScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setStyle(reachedPartsStyle());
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

// On a scaled screen the style's parts of the bar may leave device pixels
// that none of them paints: at a fractional scale a column between arrows,
// trough and thumb, which would go on showing where the thumb once stood;
// at scale 2 the outer edge of a pressed arrow button. The trough, as it
// looks unpressed, is laid under the whole bar first.
void TScrollBar::paintEvent(QPaintEvent *event)
{
    if (devicePixelRatio() != 1) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.rect = rect();
        option.state &= ~QStyle::State_Sunken;
        QPainter painter(this);
        style()->drawControl(QStyle::CE_ScrollBarAddPage, &option, &painter, this);
    }
    QScrollBar::paintEvent(event);
}
