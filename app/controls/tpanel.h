#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A plain coloured panel with a one-pixel bevel and no caption.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)

public:
    enum Bevel { Raised, Lowered };
    Q_ENUM(Bevel)

    explicit TPanel(QWidget *parent = nullptr);

    QColor color() const;
    // The panel's colour is also the background of labels placed on it.
    void setColor(const QColor &color);

    Bevel bevelOuter() const { return m_bevel; }
    void setBevelOuter(Bevel bevel);

protected:
    void paintEvent(QPaintEvent *event) override;
    // A panel hidden while one of its controls has the keyboard focus hands
    // the focus to its window, not to the next control: keys then do
    // nothing until the user tabs or clicks somewhere.
    void hideEvent(QHideEvent *event) override;

private:
    void drawPanel(QPainter &painter) const;

    Bevel m_bevel = Raised;
};
