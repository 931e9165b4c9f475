#include "restoredbounds.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

// How long the frame's extents are watched after a request: the window
// manager changes them shortly after it announced the normal state.
constexpr int SettleInterval = 50;
constexpr int SettleChecks = 40;

} // namespace

RestoredBounds::RestoredBounds(QWidget *window, const QRect &bounds)
    : QObject(window)
    , m_window(window)
    , m_bounds(bounds)
{
    m_window->move(bounds.topLeft());
    m_window->resize(bounds.size());
    // A Wayland compositor places windows itself and draws their frames
    // without telling their size: there the window keeps the bounds' size.
    if (framesKnown())
        m_window->installEventFilter(this);
}

bool RestoredBounds::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            scheduleCheck();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RestoredBounds::scheduleCheck()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    QMetaObject::invokeMethod(this, &RestoredBounds::check, Qt::QueuedConnection);
}

// An X11 window manager announces the normal state before it gives the frame
// its normal extents, so the first request may still be made for the
// maximized frame, and nothing tells the window when the extents change
// afterwards: the window manager's answer to the request moves nothing. So
// the extents are read again for a short while after each request, and the
// bounds applied again for new ones; once the frame has the bounds, the
// window is left to the user.
void RestoredBounds::check()
{
    m_checkScheduled = false;
    if (!m_window->isVisible() || m_window->windowState() != Qt::WindowNoState)
        return;
    const QMargins margins = frameMargins();
    if (m_window->geometry() + margins == m_bounds) {
        m_window->removeEventFilter(this);
        m_settleChecks = 0;
        return;
    }
    if (m_appliedMargins != margins) {
        m_appliedMargins = margins;
        m_window->setGeometry(m_bounds - margins);
        m_settleChecks = SettleChecks;
    }
    if (m_settleChecks > 0) {
        --m_settleChecks;
        QTimer::singleShot(SettleInterval, this, &RestoredBounds::check);
    }
}

QMargins RestoredBounds::toLogical(const std::array<quint32, 4> &extents, qreal ratio,
                                   const std::optional<QSize> &frameGrowth)
{
    const auto [left, right, top, bottom] = extents;
    // A scaled frame's edges are rounded, so the unscaled reading may miss
    // its growth by a pixel on each side.
    const bool unscaled = frameGrowth && ratio != 1
        && std::abs(frameGrowth->width() - (left + right) * ratio) <= 2
        && std::abs(frameGrowth->height() - (top + bottom) * ratio) <= 2
        && frameGrowth->height() != int(top + bottom);
    if (unscaled)
        return QMargins(left, top, right, bottom);
    return QMargins(qRound(left / ratio), qRound(top / ratio), qRound(right / ratio), qRound(bottom / ratio));
}
