// The program's own start-up, ended once the first position update has
// painted the overview marker.
#include "startprobe.h"

#include "formlayout.h"
#include "tapplication.h"
#include "tform1.h"
#include "updateview.h"

int main(int argc, char *argv[])
{
    const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);
    TForm1 form;
    QuitAfterPaint probe(form.findChild<QWidget *>(QStringLiteral("PaintBox1")),
                         [] { return CurrentPixel == FormLayout::StartPixel; });
    form.showMaximized();
    const int code = app->exec();
    reportPeakMemory();
    return code;
}
