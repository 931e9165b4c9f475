#include "restoredbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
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

// Qt keeps the X11 frame extents it read last and may miss the window
// manager's change of them, so they are read from the window itself.
QMargins RestoredBounds::frameMargins() const
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    static constexpr char Name[] = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, true, sizeof Name - 1, Name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> extents(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, m_window->winId(), atom->atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!extents || extents->format != 32 || xcb_get_property_value_length(extents.get()) != 16)
        return {};
    // Left, right, top, bottom, in screen pixels; the window's geometry is
    // in its own, scaled ones.
    const auto *value = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
    const qreal ratio = m_window->devicePixelRatioF();
    return QMargins(qRound(value[0] / ratio), qRound(value[2] / ratio), qRound(value[1] / ratio),
                    qRound(value[3] / ratio));
}
