// Computes the two spectrum pictures and the program icon into a folder:
//   kelvaro-spectrumgen <solar line table .csv> <output folder>

#include "bmpwriter.h"
#include "icowriter.h"
#include "magnifierpicture.h"
#include "overviewpicture.h"
#include "solarband.h"
#include "solarlinetable.h"
#include "sunicon.h"

#include <QDir>
#include <QGuiApplication>
#include <QRawFont>
#include <QSaveFile>

#include <cstdio>

namespace {

// Fonts come straight from their files (Debian package fonts-urw-base35), not
// by family name: several installed copies share these family names, and the
// desktop's font configuration would decide which one is used.
constexpr auto kLabelFontFile = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf";
constexpr auto kCaptionFontFile = "/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Bold.otf";
// Digits 11 pixels tall for the numbers and labels; capitals 14, x-height 10
// and descenders 4 for the captions, narrow so "Sonnenspektrum" fits its box.
constexpr double kLabelPixelSize = 15.0;
constexpr double kCaptionPixelSize = 19.0;
constexpr double kIconPixelSize = 15.0;

int fail(const QString &message)
{
    std::fprintf(stderr, "kelvaro-spectrumgen: %s\n", qPrintable(message));
    return 1;
}

bool loadFont(const char *file, double pixelSize, QRawFont *font, QString *error)
{
    *font = QRawFont(QString::fromLatin1(file), pixelSize, QFont::PreferFullHinting);
    if (!font->isValid()) {
        *error = QStringLiteral("cannot load the font %1 (install fonts-urw-base35)").arg(QLatin1String(file));
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text is drawn into images only; no display is needed or wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return fail(QStringLiteral("usage: kelvaro-spectrumgen <solar line table .csv> <output folder>"));
    const QString tablePath = arguments.at(1);
    const QDir outputDir(arguments.at(2));
    if (tablePath.isEmpty())
        return fail(QStringLiteral("no solar line table given; configure with "
                                   "-DKELVARO_SOLAR_LINES=<path>/solar-lines-moore-1966.csv"));
    if (!outputDir.exists())
        return fail(QStringLiteral("the output folder %1 does not exist").arg(outputDir.path()));

    SolarLineTable table;
    if (!table.load(tablePath))
        return fail(table.errorString());

    QString error;
    QRawFont labelFont;
    QRawFont captionFont;
    QRawFont iconFont;
    if (!loadFont(kLabelFontFile, kLabelPixelSize, &labelFont, &error)
        || !loadFont(kCaptionFontFile, kCaptionPixelSize, &captionFont, &error)
        || !loadFont(kLabelFontFile, kIconPixelSize, &iconFont, &error))
        return fail(error);

    const SolarBand band(table.lines());
    const MagnifierPicture magnifier(band);
    const OverviewPicture overview(magnifier.image(), labelFont, captionFont);
    const SunIcon icon(iconFont);

    if (!writeFile(outputDir.filePath(QStringLiteral("overview.bmp")), BmpWriter::encode(overview.image()), &error)
        || !writeFile(outputDir.filePath(QStringLiteral("magnifier.bmp")), BmpWriter::encode(magnifier.image()), &error)
        || !writeFile(outputDir.filePath(QStringLiteral("mainicon.ico")), IcoWriter::encode(icon.image()), &error))
        return fail(error);
    return 0;
}
