#include "magnifierpicture.h"

#include "markedlines.h"
#include "solarband.h"

namespace {

constexpr int kTickTop = 27;
constexpr int kTickBottom = 58;
constexpr int kBandSoftEdge = 59;
constexpr int kBandTop = 60;
constexpr int kBandBottom = 260;

QRgb halfWithWhite(QRgb c)
{
    return qRgb((qRed(c) + 256) / 2, (qGreen(c) + 256) / 2, (qBlue(c) + 256) / 2);
}

} // namespace

MagnifierPicture::MagnifierPicture(const SolarBand &band)
    : m_image(Width, Height, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
    for (int x = 0; x < Width; ++x) {
        const QRgb colour = band.column(x);
        m_image.setPixel(x, kBandSoftEdge, halfWithWhite(colour));
        for (int y = kBandTop; y <= kBandBottom; ++y)
            m_image.setPixel(x, y, colour);
    }
    for (const MarkedLine &mark : kMarkedLines)
        for (int x = mark.column - 1; x <= mark.column + 1; ++x)
            for (int y = kTickTop; y <= kTickBottom; ++y)
                m_image.setPixel(x, y, qRgb(0, 0, 0));
}
