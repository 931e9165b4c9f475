#include "accessibletext.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

QTextBoundaryFinder::BoundaryType finderType(QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

} // namespace

QString AccessibleText::text(int startOffset, int endOffset) const
{
    const QString all = wholeText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

// The piece of the given kind that holds the offset; past the end, the last.
void AccessibleText::boundsAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    const QString all = wholeText();
    const int length = int(all.size());
    offset = std::clamp(offset, 0, length);
    switch (type) {
    case QAccessible::NoBoundary:
        *start = 0;
        *end = length;
        return;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: {
        const int before = offset == 0 ? -1 : int(all.lastIndexOf(QLatin1Char('\n'), offset - 1));
        const int after = int(all.indexOf(QLatin1Char('\n'), offset));
        *start = before + 1;
        // A line ends after its line break, as screen readers expect.
        *end = after < 0 ? length : after + 1;
        return;
    }
    default: {
        QTextBoundaryFinder finder(finderType(type), all);
        finder.setPosition(offset == length ? std::max(0, length - 1) : offset);
        if (!finder.isAtBoundary())
            finder.toPreviousBoundary();
        *start = std::max(0, int(finder.position()));
        const qsizetype next = finder.toNextBoundary();
        *end = next < 0 ? length : int(next);
        return;
    }
    }
}

QString AccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    boundsAt(offset, type, start, end);
    return text(*start, *end);
}

QString AccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    int atStart = 0;
    int atEnd = 0;
    boundsAt(offset, type, &atStart, &atEnd);
    if (atStart == 0) {
        *start = *end = 0;
        return {};
    }
    return textAtOffset(atStart - 1, type, start, end);
}

QString AccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    int atStart = 0;
    int atEnd = 0;
    boundsAt(offset, type, &atStart, &atEnd);
    if (atEnd >= characterCount()) {
        *start = *end = characterCount();
        return {};
    }
    return textAtOffset(atEnd, type, start, end);
}

int AccessibleText::characterCount() const
{
    return int(wholeText().size());
}

QRect AccessibleText::lineBand(const QRect &area, int line, int lines)
{
    lines = std::max(1, lines);
    const int top = area.top() + area.height() * line / lines;
    return QRect(area.left(), top, area.width(), area.top() + area.height() * (line + 1) / lines - top);
}

QRect AccessibleText::characterRect(int offset) const
{
    const QString all = wholeText();
    const int lines = int(all.count(QLatin1Char('\n'))) + 1;
    const int line = int(all.left(std::clamp(offset, 0, int(all.size()))).count(QLatin1Char('\n')));
    return lineBand(screenRect(), line, lines);
}

int AccessibleText::offsetAtPoint(const QPoint &point) const
{
    const QString all = wholeText();
    const QRect area = screenRect();
    if (!area.contains(point))
        return -1;
    const int lines = int(all.count(QLatin1Char('\n'))) + 1;
    int line = (point.y() - area.top()) * lines / std::max(1, area.height());
    int offset = 0;
    while (line-- > 0)
        offset = int(all.indexOf(QLatin1Char('\n'), offset)) + 1;
    return offset;
}

QString AccessibleText::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void AccessibleText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    Q_UNUSED(selectionIndex);
    *startOffset = *endOffset = 0;
}

int AccessibleText::selectionCount() const
{
    return 0;
}

void AccessibleText::addSelection(int, int) {}
void AccessibleText::removeSelection(int) {}
void AccessibleText::setSelection(int, int, int) {}
void AccessibleText::scrollToSubstring(int, int) {}
