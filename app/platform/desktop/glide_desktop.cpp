#include "glide.h"

#include <QThread>

void glide(QObject *, int pauseMs, std::function<bool()> advance)
{
    while (advance())
        QThread::msleep(pauseMs);
}

void finishGlide(QObject *)
{
}
