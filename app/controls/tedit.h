#pragma once

#include <QLineEdit>

// A single-line edit with a plain one-pixel black border instead of a 3-D
// frame. It paints every pixel of itself, so the panel beneath it is not
// painted again whenever its text changes.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Tab selects the whole text, as in any edit; while a screen reader
    // listens it does not, since the reader would read the number once as
    // selected and once more as the focused field's.
    void focusInEvent(QFocusEvent *event) override;
};
