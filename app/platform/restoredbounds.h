#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

class QWidget;

// Gives a top-level window its bounds for the normal (not maximized) state as
// outer bounds, frame included. The frame's size is known only once the
// window manager has framed the window, so the window is placed with the
// bounds as its client area first and corrected the first time it is shown
// in the normal state, for instance when the user un-maximizes it. Only X11
// and Windows let a program choose where its window goes; each system's file
// says where the frame's size comes from.
class RestoredBounds : public QObject
{
public:
    RestoredBounds(QWidget *window, const QRect &bounds);

    // The frame's extents (left, right, top, bottom, as _NET_FRAME_EXTENTS
    // holds them) in the window's logical pixels. Window managers give them
    // in X pixels, but KWin on Xwayland gives them unscaled while it draws
    // the frame scaled. The frame window's growth over the client window, in
    // X pixels, tells the two apart; without it, X pixels are assumed.
    static QMargins toLogical(const std::array<quint32, 4> &extents, qreal ratio,
                              const std::optional<QSize> &frameGrowth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleCheck();
    void check();
    static bool framesKnown();
    QMargins frameMargins() const;

    QWidget *m_window;
    QRect m_bounds;
    std::optional<QMargins> m_appliedMargins;
    bool m_checkScheduled = false;
    int m_settleChecks = 0;
};
