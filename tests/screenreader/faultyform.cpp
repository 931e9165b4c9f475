// The real form with one fault that a screen reader must notice, named on
// the command line: "nameless-scroll-bar", "no-value-changes" or
// "flat-table".
#include "programwindow.h"
#include "tapplication.h"
#include "tform1.h"

#include <QAccessible>
#include <QScrollBar>
#include <QStringList>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#if __has_include("infodocumentaccessible.h")
#include "infodocumentaccessible.h"
#define KELVARO_HAS_INFO_DOCUMENT
#endif

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's way to the platform's accessibility bridge, as QAccessible takes it
// when no update handler is installed.
void withoutValueChanges(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ValueChanged)
        return;
    if (QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
        bridge->notifyAccessibilityUpdate(event);
}

QStringList faults()
{
    QStringList names{QStringLiteral("nameless-scroll-bar"), QStringLiteral("no-value-changes")};
#ifdef KELVARO_HAS_INFO_DOCUMENT
    names << QStringLiteral("flat-table");
#endif
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 || !faults().contains(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], qPrintable(faults().join(QLatin1Char('|'))));
        return EXIT_FAILURE;
    }
    const QString fault = QString::fromLocal8Bit(argv[1]);
    int qtArgc = 1;
    const std::unique_ptr<TApplication> app = TApplication::open(qtArgc, argv);
#ifdef KELVARO_HAS_INFO_DOCUMENT
    if (fault == QLatin1String("flat-table"))
        QAccessible::removeFactory(InfoDocumentAccessible::factory);
#endif
    TForm1 form;
    if (fault == QLatin1String("nameless-scroll-bar"))
        form.findChild<QScrollBar *>(QStringLiteral("ScrollBar1"))->setAccessibleName(QString());
    else if (fault == QLatin1String("no-value-changes"))
        QAccessible::installUpdateHandler(withoutValueChanges);
    QObject::connect(app.get(), &QGuiApplication::lastWindowClosed, &announceEnd);
    showProgramWindow(&form);
    return app->exec();
}
