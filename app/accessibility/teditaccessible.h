#pragma once

#include "accessibletext.h"

#include <QAccessibleWidget>

class QLineEdit;

// What a screen reader is told about a TEdit: a read-only text field whose
// text, caret and selection are the line edit's, read as one run.
class TEditAccessible : public QAccessibleWidget, public AccessibleText
{
public:
    explicit TEditAccessible(QWidget *edit);

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    using AccessibleText::text;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;

protected:
    QString wholeText() const override;
    QRect screenRect() const override;

private:
    QLineEdit *lineEdit() const;
};
