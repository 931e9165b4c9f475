#pragma once

#include <QWidget>

class QAccessibleInterface;

// News for a screen reader that no control's focus or value tells, such as
// where the pupil is after the info page has closed: a notification of no
// size, shown for each piece of news. Nothing of it is drawn.
class Announcement : public QWidget
{
    Q_OBJECT

public:
    explicit Announcement(QWidget *window);

    // Says the text while a screen reader runs; else does nothing.
    static void announce(QWidget *window, const QString &text);

    static QAccessibleInterface *factory(const QString &className, QObject *object);
};
