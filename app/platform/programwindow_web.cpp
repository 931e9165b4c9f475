#include "programwindow.h"

#include <QWidget>

#include <emscripten.h>

// The page is the window: the form fills it with no frame, title bar or
// close box of Qt's own, which a page has no use for.
void showProgramWindow(QWidget *form)
{
    form->setWindowFlag(Qt::FramelessWindowHint);
    form->showFullScreen();
}

// The page (index.html) shows that the program has ended, with a way to
// start it again; without that, the last picture would just stand still.
void announceEnd()
{
    EM_ASM({
        if (typeof kelvaroEnded === "function")
            kelvaroEnded();
    });
}
