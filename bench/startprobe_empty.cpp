// The yardstick for start-up: an empty Qt window shown maximized, ended at
// its first paint.
#include "startprobe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    QuitAfterPaint probe(&window, [] { return true; });
    window.showMaximized();
    const int code = app.exec();
    reportPeakMemory();
    return code;
}
