#pragma once

#include <QAccessibleWidget>

// What a screen reader is told about a TImage: a picture, with the name and
// description set on the control. Without it the control would pass for an
// empty client area, which screen readers skip.
class TImageAccessible : public QAccessibleWidget
{
public:
    explicit TImageAccessible(QWidget *image);

    // For QAccessible::installFactory.
    static QAccessibleInterface *factory(const QString &className, QObject *object);
};
