#include "timageaccessible.h"

#include "timage.h"

TImageAccessible::TImageAccessible(QWidget *image)
    : QAccessibleWidget(image, QAccessible::Graphic)
{
}

QAccessibleInterface *TImageAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(TImage::staticMetaObject.className()) && object && object->isWidgetType())
        return new TImageAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
