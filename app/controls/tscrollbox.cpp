#include "tscrollbox.h"

#include "devicepixels.h"
#include "glide.h"
#include "tscrollbar.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int LineSteps = 4;
constexpr int PageSteps = 12;
constexpr int StepPauseMs = 10;

} // namespace

TScrollBox::TScrollBox(QWidget *parent)
    : QScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The window's own scroll bar, for its clean repaints on scaled
    // screens, but without keyboard focus like the bar it replaces.
    auto *bar = new TScrollBar;
    bar->setFocusPolicy(verticalScrollBar()->focusPolicy());
    setVerticalScrollBar(bar);
    verticalScrollBar()->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TScrollBox::scrollSmoothly);
}

int TScrollBox::pageSize() const
{
    return viewport()->height() * 9 / 10;
}

int TScrollBox::lineSize() const
{
    return pageSize() / 10;
}

// The scroll area paints its own edge in event(), not in paintEvent(), which
// serves the viewport. The edge is the style's sunken window panel, drawn
// here as eight fills: the style strokes it as lines, which costs more than
// everything else on the page besides the picture.
bool TScrollBox::event(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QScrollArea::event(event);
    const QPalette &p = palette();
    const int w = width();
    const int h = height();
    QPainter painter(this);
    DevicePixels::paintPerClipRect(painter, [&] {
        DevicePixels::fillShown(painter, QRect(0, 0, w - 1, 1), p.dark());
        DevicePixels::fillShown(painter, QRect(0, 0, 1, h - 1), p.dark());
        DevicePixels::fillShown(painter, QRect(0, h - 1, w, 1), p.light());
        DevicePixels::fillShown(painter, QRect(w - 1, 0, 1, h), p.light());
        DevicePixels::fillShown(painter, QRect(1, 1, w - 3, 1), p.shadow());
        DevicePixels::fillShown(painter, QRect(1, 1, 1, h - 3), p.shadow());
        DevicePixels::fillShown(painter, QRect(1, h - 2, w - 2, 1), p.midlight());
        DevicePixels::fillShown(painter, QRect(w - 2, 1, 1, h - 2), p.midlight());
    });
    return true;
}

void TScrollBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel)
        return true;
    return QScrollArea::eventFilter(watched, event);
}

// Runs while the bar handles the request, before it moves: the bar is held
// where it is and the content moved in equal steps with a short pause and a
// repaint between them, the remainder last.
void TScrollBox::scrollSmoothly(int action)
{
    int distance = 0;
    int steps = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
        distance = lineSize();
        steps = LineSteps;
        break;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
        distance = pageSize();
        steps = PageSteps;
        break;
    default:
        return;
    }
    finishGlide(this);
    const bool forward = action == QAbstractSlider::SliderSingleStepAdd
                         || action == QAbstractSlider::SliderPageStepAdd;
    QScrollBar *bar = verticalScrollBar();
    const int start = bar->value();
    bar->setSliderPosition(start);

    const int target = std::clamp(start + (forward ? distance : -distance), bar->minimum(), bar->maximum());
    const int step = distance / steps;
    glide(this, StepPauseMs, [this, bar, position = start, target, step, forward]() mutable {
        if (position == target)
            return false;
        position = forward ? std::min(position + step, target) : std::max(position - step, target);
        bar->setValue(position);
        viewport()->repaint();
        return position != target;
    });
}
