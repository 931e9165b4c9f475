#include "programwindow.h"
#include "tapplication.h"

#include <QWidget>

#include <stdexcept>

// A window whose click handler throws, in a page of its own: the program's
// safety net must catch the error and show it, and the page must go on.
class Thrower : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override
    {
        throw std::runtime_error("Testfehler");
    }
};

int main(int argc, char *argv[])
{
    const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);
    Thrower window;
    showProgramWindow(&window);
    return app->exec();
}
