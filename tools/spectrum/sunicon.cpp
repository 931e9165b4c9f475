#include "sunicon.h"

#include "pixeltext.h"

namespace {

constexpr int kBaselineRow = 21;

// The standard 16-colour palette; the indices below pick from it.
const QList<QRgb> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
constexpr uint kBlack = 0;
constexpr uint kWhite = 15;
// Blue on one side of the letters, red on the other.
constexpr uint kLeftFringe = 12;
constexpr uint kRightFringe = 9;

} // namespace

SunIcon::SunIcon(const QRawFont &font)
    : m_image(Size, Size, QImage::Format_Indexed8)
{
    QImage letters(Size, Size, QImage::Format_RGB32);
    letters.fill(Qt::black);
    PixelText(font, QStringLiteral("Sun")).drawCentred(letters, 0, Size - 1, kBaselineRow, qRgb(255, 255, 255));
    auto ink = [&letters](int x, int y) {
        return x >= 0 && x < Size && letters.pixel(x, y) != qRgb(0, 0, 0);
    };

    m_image.setColorTable(kPalette);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            uint index = kBlack;
            if (ink(x, y))
                index = kWhite;
            else if (ink(x + 1, y))
                index = kLeftFringe;
            else if (ink(x - 1, y))
                index = kRightFringe;
            m_image.setPixel(x, y, index);
        }
    }
}
