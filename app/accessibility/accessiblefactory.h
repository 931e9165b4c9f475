#pragma once

#include <QAccessibleInterface>
#include <QString>
#include <QWidget>

// What a factory installed with QAccessible::installFactory answers: an
// Accessible for each widget of class Widget, nothing for other objects.
template<typename Widget, typename Accessible>
QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new Accessible(static_cast<QWidget *>(object));
    return nullptr;
}
