#pragma once

#include <QImage>
#include <QWidget>

// Shows where a painting leaves pixels untouched.
inline constexpr QRgb UnpaintedColour = 0xffff00ff;

// Only what the widget paints itself, with these flags, on the unpainted
// colour.
inline QImage painted(QWidget &widget, QWidget::RenderFlags flags)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(UnpaintedColour);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}
