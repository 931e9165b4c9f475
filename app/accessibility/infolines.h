#pragma once

#include "infodocument.h"

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// The info page's text as its document and the document's parts read it:
// the page taken apart, its lines, where each line stands in the picture,
// and the reading place, which the document moves.
class InfoLines
{
public:
    // The page is read from its text, as InfoDocument::parse reads it.
    InfoLines(QWidget *image, const QString &text);

    const InfoDocument &document() const { return m_document; }
    const QStringList &lines() const { return m_lines; }
    QString lineText(int line) const { return m_lines.value(line); }

    // The picture sets the text in lines of its own; each line of the
    // page's text gets an equal band of the page's rectangle, which is near
    // enough to find it.
    QRect lineRect(const QRect &page, int line) const;

    // The table's cell that has the reading place; row -1 while the place
    // is in the text.
    int readingRow() const { return m_row; }
    int readingColumn() const { return m_column; }
    void setReadingCell(int row, int column);
    // Whether this cell has the reading place while the page has the keyboard.
    bool isReadingCell(int row, int column) const;

private:
    QWidget *m_image;
    InfoDocument m_document;
    QStringList m_lines;
    int m_row = -1;
    int m_column = 0;
};
