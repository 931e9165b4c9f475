#pragma once

#include <QScrollArea>

// A scrolling container for one fixed-size child: no tab stop, no keyboard
// or mouse-wheel scrolling, no horizontal bar, a two-pixel sunken edge.
// Clicks on the vertical bar's arrows and trough scroll smoothly: the
// content glides to its new place in a few repainted steps.
class TScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TScrollBox(QWidget *parent = nullptr);

    int pageSize() const;
    int lineSize() const;

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollSmoothly(int action);
};
