#pragma once

#include <QScrollArea>

// A scrolling container for one fixed-size child: no tab stop, no
// horizontal bar, a two-pixel sunken edge.
class TScrollBox : public QScrollArea
{
    Q_OBJECT

public:
    explicit TScrollBox(QWidget *parent = nullptr);
};
