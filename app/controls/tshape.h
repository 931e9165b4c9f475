#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// An unfilled rectangle outline along the control's edges, one pen width
// thick on every side and inside the control, drawn as four fills.
class TShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)

public:
    explicit TShape(QWidget *parent = nullptr);

    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width);
    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &color);

    // The outline of rect, width pixels thick inside it, as four fills. The
    // edit control's border is the same outline one pixel thick.
    static void fillOutline(QPainter &painter, const QRect &rect, int width, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_penWidth = 1;
    QColor m_penColor = Qt::black;
};
