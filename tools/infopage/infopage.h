#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

// Typesets the German info page: the title, the explanation of the exercise,
// the table of elements with their wavelengths and the footnote on where the
// spectrum comes from.
class InfoPage
{
public:
    explicit InfoPage(const QString &fontFamily);

    QImage render() const;

private:
    enum class Style { Regular, Bold, Raised, Lowered };
    struct Run
    {
        QString text;
        Style style;
    };

    static QList<Run> parseRuns(const QString &marked);
    QFont font(Style style, int pixelSize) const;
    qreal runsWidth(const QList<Run> &runs, int pixelSize) const;
    void drawRuns(QPainter &painter, qreal x, int baseline, const QList<Run> &runs,
                  int pixelSize, qreal extraPerSpace = 0) const;
    void drawLine(QPainter &painter, int left, int top, const QString &marked, int pixelSize,
                  int capHeight, bool justified) const;
    void drawCentred(QPainter &painter, int left, int right, int firstRow, int lastRow,
                     const QString &marked) const;
    void drawLeftCell(QPainter &painter, int left, int firstRow, int lastRow,
                      const QString &marked) const;
    void drawTable(QPainter &painter) const;

    QString m_family;
};
