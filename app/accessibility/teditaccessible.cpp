#include "teditaccessible.h"

#include "accessiblefactory.h"
#include "tedit.h"

TEditAccessible::TEditAccessible(QWidget *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
}

QAccessibleInterface *TEditAccessible::factory(const QString &className, QObject *object)
{
    return accessibleOf<TEdit, TEditAccessible>(className, object);
}

QLineEdit *TEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString TEditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return wholeText();
    return QAccessibleWidget::text(t);
}

QAccessible::State TEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = lineEdit()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    state.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    return state;
}

void *TEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void TEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

void TEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    if (selectionIndex == 0 && lineEdit()->hasSelectedText()) {
        *startOffset = lineEdit()->selectionStart();
        *endOffset = *startOffset + int(lineEdit()->selectedText().size());
        return;
    }
    *startOffset = *endOffset = 0;
}

int TEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

QString TEditAccessible::wholeText() const
{
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text() : QString();
}

QRect TEditAccessible::screenRect() const
{
    return rect();
}
