#pragma once

#include <QAccessibleInterface>

// A part of another interface's object that has no object of its own (a
// paragraph, a table, a cell): it lives and is valid as long as its parent,
// stands in its parent's window, and has no children or texts unless it
// says otherwise.
class ChildAccessible : public QAccessibleInterface
{
public:
    explicit ChildAccessible(QAccessibleInterface *parent);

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

private:
    QAccessibleInterface *m_parent;
};
