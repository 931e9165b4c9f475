#include "announcement.h"

#include "screenreader.h"

#include <QAccessible>
#include <QAccessibleWidget>

Announcement::Announcement(QWidget *window)
    : QWidget(window)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
}

void Announcement::announce(QWidget *window, const QString &text)
{
    if (!screenReaderListens())
        return;
    auto *announcement = window->findChild<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement)
        announcement = new Announcement(window);
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->show();
}

QAccessibleInterface *Announcement::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(Announcement::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}
