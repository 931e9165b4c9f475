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
};
