#pragma once

#include <QScrollBar>

// A scroll bar that is a keyboard tab stop and moves with the keys the
// classic way: Right and Down forward, Left and Up back, whatever the
// orientation.
class TScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit TScrollBar(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A position change repaints only where the thumb was and where it is,
    // and nothing while it stays on the same pixels: with 3001 positions
    // on a thousand pixels, most changes do not move it at all.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect thumbRect(int position) const;

    // Where the thumb was last drawn; its rectangle is derived anew, so a
    // change of size or style between two moves is no matter.
    int m_thumbPosition = 0;
};
