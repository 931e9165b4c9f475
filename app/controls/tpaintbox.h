#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

// A transparent surface over other controls, which takes the mouse in their
// place. Its one drawing is a marker that inverts whatever lies beneath it,
// repeated in every paint so that it survives repaints caused by anything
// else.
class TPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit TPaintBox(QWidget *parent = nullptr);

    // Marks where the old marker stood and where the new one stands for
    // repainting; the next repaint of the window paints both.
    void setMarker(const QRect &marker);

signals:
    // The left button or a finger went down, or moved while down, over this
    // column. A drag that leaves the box goes on reporting columns beyond
    // its edges.
    void pressedAt(int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    std::optional<QRect> m_marker;
};
