#pragma once

#include "infodocument.h"

#include <QRect>
#include <QString>

class QAccessibleInterface;

// What the paragraphs and the table of the info page's document read from
// the document: the page, its lines of text, where each line stands, and
// the table's cell that has the reading place (or nullptr).
class InfoLines
{
public:
    virtual ~InfoLines() = default;

    virtual const InfoDocument &document() const = 0;
    virtual QString lineText(int line) const = 0;
    virtual QRect lineRect(int line) const = 0;
    virtual QAccessibleInterface *focusedCell() const = 0;
    // Whether the page is hidden, and its parts with it.
    virtual bool isPageHidden() const = 0;
};
