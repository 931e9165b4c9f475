#include "infolines.h"

#include "accessibletext.h"

#include <QWidget>

InfoLines::InfoLines(QWidget *image, const QString &text)
    : m_image(image)
    , m_document(InfoDocument::parse(text))
    , m_lines(m_document.lines())
{
}

QRect InfoLines::lineRect(const QRect &page, int line) const
{
    return AccessibleText::lineBand(page, line, int(m_lines.size()));
}

void InfoLines::setReadingCell(int row, int column)
{
    m_row = row;
    m_column = column;
}

bool InfoLines::isReadingCell(int row, int column) const
{
    return m_row >= 0 && row == m_row && column == m_column && m_image->hasFocus();
}
