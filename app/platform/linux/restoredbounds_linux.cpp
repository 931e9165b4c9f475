#include "restoredbounds.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// How much larger than the client window the window manager's frame window
// is, in X pixels: the frame is the client's ancestor just below the root.
std::optional<QSize> frameGrowth(xcb_connection_t *connection, xcb_window_t client)
{
    const auto geometry = [connection](xcb_window_t window) -> std::optional<QSize> {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
        if (!reply)
            return std::nullopt;
        return QSize(reply->width + 2 * reply->border_width, reply->height + 2 * reply->border_width);
    };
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

} // namespace

bool RestoredBounds::framesKnown()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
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
    return toLogical({value[0], value[1], value[2], value[3]}, m_window->devicePixelRatioF(),
                     frameGrowth(connection, m_window->winId()));
}
