#include "programwindow.h"

#include <QWidget>

void showProgramWindow(QWidget *form)
{
    form->showMaximized();
}

// The process ends with its window; the desktop sees that itself.
void announceEnd()
{
}
