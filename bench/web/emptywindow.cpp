#include <QApplication>
#include <QWidget>

// An empty window that fills the page, built with the page's toolchain and
// started by the page's own loader: the floor for the time to the first
// painted frame.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.showFullScreen();
    return app.exec();
}
