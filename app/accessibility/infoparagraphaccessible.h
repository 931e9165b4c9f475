#pragma once

#include "accessibletext.h"

#include <QAccessibleInterface>

class InfoDocumentAccessible;

// One paragraph of the info page's text.
class InfoParagraphAccessible : public QAccessibleInterface, public AccessibleText
{
public:
    InfoParagraphAccessible(InfoDocumentAccessible *document, int line);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    using AccessibleText::text;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;

protected:
    QString wholeText() const override;
    QRect screenRect() const override;

private:
    InfoDocumentAccessible *m_document;
    int m_line;
};
