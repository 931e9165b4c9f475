#pragma once

#include <QAccessibleTextInterface>
#include <QRect>
#include <QString>

// A read-only text for screen readers: characters, words, sentences, lines
// (each line of the text is one) and paragraphs, with one attribute run over
// all of it. Qt's own line edit (Qt 6.4 and 6.8) reports runs of no length,
// from which a screen reader reads the readout "745" as "74"; no upstream
// report known.
class AccessibleText : public QAccessibleTextInterface
{
public:
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    void scrollToSubstring(int startIndex, int endIndex) override;

    // The band of an area that the line of a text of so many lines takes.
    static QRect lineBand(const QRect &area, int line, int lines);

protected:
    virtual QString wholeText() const = 0;
    // Where the text stands on the screen; each line gets an equal band of it.
    virtual QRect screenRect() const = 0;

private:
    void boundsAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const;
};
