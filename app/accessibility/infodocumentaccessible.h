#pragma once

#include "accessibletext.h"
#include "infolines.h"

#include <QAccessibleWidget>
#include <QList>

class InfoTableAccessible;

// What a screen reader is told about a picture that shows a page of text
// (a TImage with the property "documentText"): a document whose text is the
// page's, with its paragraphs and its table as children. While a screen
// reader runs, the document takes the keyboard: Up and Down go from
// paragraph to paragraph and into the table, where the arrows go from cell
// to cell; the caret follows, so that reading on starts at the place.
class InfoDocumentAccessible : public QAccessibleWidget, public AccessibleText
{
public:
    explicit InfoDocumentAccessible(QWidget *image);
    ~InfoDocumentAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // Takes the keyboard to the start of the page, while a screen reader runs.
    static void startReading(QWidget *image);

    // The table's cell that has the reading place, or nullptr.
    QAccessibleInterface *focusedCell() const;

    QAccessible::State state() const override;
    using QAccessibleWidget::text;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    using AccessibleText::text;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    // A key while the document has the keyboard; true if it moved the place.
    bool moveReadingPlace(int key);

protected:
    QString wholeText() const override;
    QRect screenRect() const override;

private:
    void goToParagraph(int line);
    void goToCell(int row, int column);
    void showLine(int line);
    int offsetOfLine(int line) const;

    InfoLines m_text;
    QList<QAccessible::Id> m_children;
    InfoTableAccessible *m_table = nullptr;
    int m_line = 0;
};
