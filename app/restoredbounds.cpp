#include "restoredbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cmath>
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
    const auto *value = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
    return toLogical({value[0], value[1], value[2], value[3]}, m_window->devicePixelRatioF(), frameGrowth());
}

// How much larger than the client window the window manager's frame window
// is, in X pixels: the frame is the client's ancestor just below the root.
std::optional<QSize> RestoredBounds::frameGrowth() const
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto geometry = [connection](xcb_window_t window) -> std::optional<QSize> {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        return QSize(reply->width + 2 * reply->border_width, reply->height + 2 * reply->border_width);
    };
    const xcb_window_t client = m_window->winId();
    xcb_window_t frame = client;
    for (;;) {
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        frame = tree->parent;
    }
    if (frame == client)
        return std::nullopt;
    const std::optional<QSize> outer = geometry(frame);
    const std::optional<QSize> inner = geometry(client);
    if (!outer || !inner)
        return std::nullopt;
    return *outer - *inner;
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
