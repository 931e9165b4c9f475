#include "programwindow.h"
#include "tapplication.h"
#include "tform1.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char *argv[])
{
    const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (const std::exception &error) {
        // Only a damaged program file can get here: its pictures are built in.
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(error.what()));
        return EXIT_FAILURE;
    }
    QObject::connect(app.get(), &QGuiApplication::lastWindowClosed, &announceEnd);
    showProgramWindow(form.get());
    const int code = app->exec();
    // Qt 6.4's Wayland client at times hangs while it takes down its
    // connection: it waits for its event thread, which waits in libwayland
    // for a read that no other thread will do. The window is gone by now and
    // nothing is left to save, so the process ends without that teardown.
    // No upstream report known; seen with Qt 6.4, and kept for later Qts,
    // where it does no harm, until a run on them shows the hang gone.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
