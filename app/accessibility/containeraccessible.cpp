#include "containeraccessible.h"

#include <QWidget>

#include <algorithm>

namespace {

const char *const HiddenProperty = "screenReaderHidden";

bool hidden(const QObject *object)
{
    return object->property(HiddenProperty).toBool();
}

} // namespace

ContainerAccessible::ContainerAccessible(QWidget *container)
    : QAccessibleWidget(container)
{
}

QAccessibleInterface *ContainerAccessible::factory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    const QObjectList &children = object->children();
    if (std::none_of(children.begin(), children.end(), hidden))
        return nullptr;
    return new ContainerAccessible(static_cast<QWidget *>(object));
}

QList<QWidget *> ContainerAccessible::shownChildren() const
{
    QList<QWidget *> result;
    for (QObject *object : widget()->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !hidden(child))
            result.append(child);
    }
    return result;
}

int ContainerAccessible::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface *ContainerAccessible::child(int index) const
{
    const QList<QWidget *> children = shownChildren();
    return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
}

int ContainerAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !child->object())
        return -1;
    return int(shownChildren().indexOf(qobject_cast<QWidget *>(child->object())));
}
