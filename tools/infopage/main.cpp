#include "infopage.h"
#include "jpegwriter.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

// Writes info.jpg, the info page picture, into the folder named on the command line.
int main(int argc, char *argv[])
{
    // The page is only painted into an image; the offscreen platform needs no
    // display and brings no desktop settings with it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kelvaro-infogen OUTPUT_FOLDER\n");
        return 2;
    }

    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(INFOPAGE_FONT_REGULAR));
    const int bold = QFontDatabase::addApplicationFont(QStringLiteral(INFOPAGE_FONT_BOLD));
    if (regular < 0 || bold < 0) {
        std::fprintf(stderr, "kelvaro-infogen: cannot load %s or %s\n", INFOPAGE_FONT_REGULAR,
                     INFOPAGE_FONT_BOLD);
        return 1;
    }

    const QImage page = InfoPage(QFontDatabase::applicationFontFamilies(regular).constFirst()).render();
    const QString path = QDir(arguments.at(1)).filePath(QStringLiteral("info.jpg"));
    QString error;
    if (!JpegWriter::write(page, path, &error)) {
        std::fprintf(stderr, "kelvaro-infogen: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(error));
        return 1;
    }
    return 0;
}
