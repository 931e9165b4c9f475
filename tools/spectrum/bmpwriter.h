#pragma once

#include <QImage>


// Encodes an uncompressed 24-bit BMP: BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER,
// rows bottom-up in blue-green-red order, resolution and colour counts zero.
class BmpWriter
{
public:
    static QByteArray encode(const QImage &image);
};
