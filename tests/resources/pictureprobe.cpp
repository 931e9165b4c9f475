#include "pictureprobe.h"

#include <QFile>

QByteArray PictureProbe::bytes(const QString &fileName)
{
    QFile file(QStringLiteral(KELVARO_RESOURCES_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage PictureProbe::image(const QString &fileName)
{
    return QImage(QStringLiteral(KELVARO_RESOURCES_DIR "/") + fileName).convertToFormat(QImage::Format_RGB32);
}

PictureProbe::Colour PictureProbe::columnMean(const QImage &image, int x, int top, int bottom)
{
    Colour sum{0.0, 0.0, 0.0};
    for (int y = top; y <= bottom; ++y) {
        const QRgb c = image.pixel(x, y);
        sum[0] += qRed(c);
        sum[1] += qGreen(c);
        sum[2] += qBlue(c);
    }
    const int rows = bottom - top + 1;
    return {sum[0] / rows, sum[1] / rows, sum[2] / rows};
}

double PictureProbe::luminance(const Colour &c)
{
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

bool PictureProbe::isWhite(QRgb c)
{
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// Black in these pictures is (0, 0, 0) or (1, 1, 1).
bool PictureProbe::isBlack(QRgb c)
{
    return qRed(c) <= 1 && qGreen(c) <= 1 && qBlue(c) <= 1;
}
