#pragma once

#include <QImage>

class SolarBand;

// The spectrum at full scale (3000 x 313): tick marks over the solar band.
class MagnifierPicture
{
public:
    static constexpr int Width = 3000;
    static constexpr int Height = 313;

    explicit MagnifierPicture(const SolarBand &band);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
