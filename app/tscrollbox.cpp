#include "tscrollbox.h"

#include "tscrollbar.h"

#include <algorithm>
#include <QThread>
#include <QWheelEvent>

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
    const bool forward = action == QAbstractSlider::SliderSingleStepAdd
                         || action == QAbstractSlider::SliderPageStepAdd;
    QScrollBar *bar = verticalScrollBar();
    const int start = bar->value();
    bar->setSliderPosition(start);

    const int target = std::clamp(start + (forward ? distance : -distance), bar->minimum(), bar->maximum());
    const int step = distance / steps;
    int position = start;
    while (position != target) {
        position = forward ? std::min(position + step, target) : std::max(position - step, target);
        bar->setValue(position);
        viewport()->repaint();
        if (position != target)
            QThread::msleep(StepPauseMs);
    }
}
