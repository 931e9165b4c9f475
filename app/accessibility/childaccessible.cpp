#include "childaccessible.h"

ChildAccessible::ChildAccessible(QAccessibleInterface *parent)
    : m_parent(parent)
{
}

bool ChildAccessible::isValid() const { return m_parent->isValid(); }
QObject *ChildAccessible::object() const { return nullptr; }
QWindow *ChildAccessible::window() const { return m_parent->window(); }
QAccessibleInterface *ChildAccessible::parent() const { return m_parent; }
QAccessibleInterface *ChildAccessible::child(int) const { return nullptr; }
int ChildAccessible::childCount() const { return 0; }
int ChildAccessible::indexOfChild(const QAccessibleInterface *) const { return -1; }
QAccessibleInterface *ChildAccessible::childAt(int, int) const { return nullptr; }
QString ChildAccessible::text(QAccessible::Text) const { return {}; }
void ChildAccessible::setText(QAccessible::Text, const QString &) {}
