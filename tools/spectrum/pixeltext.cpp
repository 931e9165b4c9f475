#include "pixeltext.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QRgb kInk = 0xff000000;

} // namespace

PixelText::PixelText(const QRawFont &font, const QString &text)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    QPointF pen(0.0, 0.0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        outline.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }

    // Rasterise with a margin, then crop to the ink so that placing and drawing
    // use exactly the pixels that were measured.
    const QRect bounds = outline.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    QImage canvas(bounds.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-bounds.topLeft());
        painter.fillPath(outline, QColor(kInk));
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == kInk)
                ink |= QRect(x, y, 1, 1);
    m_mask = canvas.copy(ink);
    // The baseline lies at y = 0 of the outline; letters sitting on it fill
    // the pixel row just above.
    m_baselineRow = -1 - bounds.top() - ink.top();
}

void PixelText::draw(QImage &image, int left, int baselineRow, QRgb colour) const
{
    const int top = baselineRow - m_baselineRow;
    for (int y = 0; y < m_mask.height(); ++y)
        for (int x = 0; x < m_mask.width(); ++x)
            if (m_mask.pixel(x, y) == kInk)
                image.setPixel(left + x, top + y, colour);
}

void PixelText::drawCentred(QImage &image, int first, int last, int baselineRow, QRgb colour) const
{
    draw(image, first + (last - first + 1 - inkWidth()) / 2, baselineRow, colour);
}
