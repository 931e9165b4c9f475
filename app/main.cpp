#include "tapplication.h"
#include "tform1.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);
    if (!app)
        return EXIT_FAILURE;
    TForm1 form;
    form.showMaximized();
    return app->exec();
}
