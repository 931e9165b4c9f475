#pragma once

#include <QImage>
#include <QRawFont>

// The overview (1000 x 279): the solar band reduced to a third, with tick
// marks, line numbers and caption, and the mercury comparison spectrum with
// its wavelength labels.
class OverviewPicture
{
public:
    static constexpr int Width = 1000;
    static constexpr int Height = 279;

    // `labelFont` sets the numbers and wavelengths, `captionFont` the band captions.
    OverviewPicture(const QImage &magnifier, const QRawFont &labelFont, const QRawFont &captionFont);

    const QImage &image() const { return m_image; }

private:
    void reduceSolarBand(const QImage &magnifier);
    void drawTickMarks();
    void drawNumbers(const QRawFont &font);
    void drawCaptions(const QRawFont &font);
    void drawWavelengthLabels(const QRawFont &font);
    void drawLine(QPoint from, QPoint to);

    QImage m_image;
};
