#include "sunicon.h"

#include "pixeltext.h"

#include <algorithm>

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

SunIcon::SunIcon(const QRawFont &font, int size)
    : m_image(size, size, QImage::Format_Indexed8)
{
    // Letters and fringes grow with the icon, so that every size looks alike.
    const int baselineRow = (kBaselineRow + 1) * size / Size - 1;
    const int fringe = std::max(1, qRound(double(size) / Size));

    QImage letters(size, size, QImage::Format_RGB32);
    letters.fill(Qt::black);
    PixelText(font, QStringLiteral("Sun")).drawCentred(letters, 0, size - 1, baselineRow, qRgb(255, 255, 255));
    auto ink = [&letters, size](int x, int y) {
        return x >= 0 && x < size && letters.pixel(x, y) != qRgb(0, 0, 0);
    };
    auto inkWithin = [&ink, fringe](int first, int step, int y) {
        for (int i = 0; i < fringe; ++i)
            if (ink(first + i * step, y))
                return true;
        return false;
    };

    m_image.setColorTable(kPalette);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint index = kBlack;
            if (ink(x, y))
                index = kWhite;
            else if (inkWithin(x + 1, 1, y))
                index = kLeftFringe;
            else if (inkWithin(x - 1, -1, y))
                index = kRightFringe;
            m_image.setPixel(x, y, index);
        }
    }
}
