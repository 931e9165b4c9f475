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
};
