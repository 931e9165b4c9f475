// Computes the two spectrum pictures and the program icon into a folder:
//   kelvaro-spectrumgen <solar line table .csv> <output folder>
// or the icons for desktop menus, icon-<size>.png, the 32-pixel one taken
// from the program icon and the larger ones drawn alike:
//   kelvaro-spectrumgen --desktop-icons <mainicon.ico> <output folder>

#include "bmpwriter.h"
#include "icowriter.h"
#include "magnifierpicture.h"
#include "overviewpicture.h"
#include "solarband.h"
#include "solarlinetable.h"
#include "sunicon.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QRawFont>
#include <QSaveFile>

#include <cstdio>

namespace {

// The font files that the build found (fonts-urw-base35).
constexpr auto kLabelFontFile = SPECTRUM_LABEL_FONT;
constexpr auto kCaptionFontFile = SPECTRUM_CAPTION_FONT;
// Digits 11 pixels tall for the numbers and labels; capitals 14, x-height 10
// and descenders 4 for the captions, narrow so "Sonnenspektrum" fits its box.
constexpr double kLabelPixelSize = 15.0;
constexpr double kCaptionPixelSize = 19.0;
constexpr double kIconPixelSize = 15.0;
// The desktops' sizes, and those a page names for home screens (180, 192, 512).
constexpr int kDesktopIconSizes[] = {48, 64, 128, 180, 192, 256, 512};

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

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int writeDesktopIcons(const QString &programIconPath, const QDir &outputDir)
{
    const QImage programIcon(programIconPath);
    if (programIcon.isNull())
        return fail(QStringLiteral("cannot read the program icon %1").arg(programIconPath));
    QString error;
    auto iconPath = [&outputDir](int size) { return outputDir.filePath(QStringLiteral("icon-%1.png").arg(size)); };
    if (!writeFile(iconPath(programIcon.width()), png(programIcon.convertToFormat(QImage::Format_RGB32)), &error))
        return fail(error);
    for (const int size : kDesktopIconSizes) {
        QRawFont font;
        if (!loadFont(kLabelFontFile, kIconPixelSize * size / SunIcon::Size, &font, &error)
            || !writeFile(iconPath(size), png(SunIcon(font, size).image()), &error))
            return fail(error);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Text is drawn into images only; no display is needed or wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    const bool desktopIcons = arguments.size() == 4 && arguments.at(1) == QLatin1String("--desktop-icons");
    if (arguments.size() != 3 && !desktopIcons)
        return fail(QStringLiteral("usage: kelvaro-spectrumgen <solar line table .csv> <output folder>\n"
                                   "       kelvaro-spectrumgen --desktop-icons <mainicon.ico> <output folder>"));
    // The solar line table, or the program icon with --desktop-icons.
    const QString inputPath = arguments.at(arguments.size() - 2);
    const QDir outputDir(arguments.at(arguments.size() - 1));
    if (!outputDir.exists())
        return fail(QStringLiteral("the output folder %1 does not exist").arg(outputDir.path()));
    if (desktopIcons)
        return writeDesktopIcons(inputPath, outputDir);
    if (inputPath.isEmpty())
        return fail(QStringLiteral("no solar line table given; configure with "
                                   "-DKELVARO_SOLAR_LINES=<path>/solar-lines-moore-1966.csv"));

    SolarLineTable table;
    if (!table.load(inputPath))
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
