#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

// Reads the committed pictures and measures them the way the checks need.
class PictureProbe
{
public:
    using Colour = std::array<double, 3>;

    static QByteArray bytes(const QString &fileName);
    static QImage image(const QString &fileName);

    // Mean colour of column x over rows top to bottom.
    static Colour columnMean(const QImage &image, int x, int top, int bottom);
    static double luminance(const Colour &c);
    static bool isWhite(QRgb c);
    static bool isBlack(QRgb c);
};
