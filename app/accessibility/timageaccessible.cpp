#include "timageaccessible.h"

#include "accessiblefactory.h"
#include "timage.h"

TImageAccessible::TImageAccessible(QWidget *image)
    : QAccessibleWidget(image, QAccessible::Graphic)
{
}

QAccessibleInterface *TImageAccessible::factory(const QString &className, QObject *object)
{
    return accessibleOf<TImage, TImageAccessible>(className, object);
}
