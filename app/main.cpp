#include "tapplication.h"
#include "tform1.h"

#include <QMessageBox>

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
    form->showMaximized();
    return app->exec();
}
