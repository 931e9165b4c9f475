#pragma once

#include <QImage>
#include <QRawFont>
#include <QString>

// A text rasterised in two levels (no smoothing), placed by its ink.
class PixelText
{
public:
    PixelText(const QRawFont &font, const QString &text);

    int inkWidth() const { return m_mask.width(); }

    // Paints the ink with its left edge at column `left` and the bottom row of
    // flat-bottomed letters and digits on row `baselineRow`.
    void draw(QImage &image, int left, int baselineRow, QRgb colour) const;
    // Centres the ink horizontally between columns first and last.
    void drawCentred(QImage &image, int first, int last, int baselineRow, QRgb colour) const;

private:
    QImage m_mask;   // ink pixels are black
    int m_baselineRow = 0;  // row of m_mask that lies on the baseline row
};
