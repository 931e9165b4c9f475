#include "icowriter.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kDirectorySize = 6 + 16;
constexpr quint32 kInfoHeaderSize = 40;
constexpr int kPaletteSize = 16;
constexpr int kBitsPerPixel = 4;

int rowBytes(int width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

} // namespace

QByteArray IcoWriter::encode(const QImage &image)
{
    Q_ASSERT(image.format() == QImage::Format_Indexed8 && image.colorCount() <= kPaletteSize);
    const int width = image.width();
    const int height = image.height();
    const quint32 colourBytes = quint32(rowBytes(width, kBitsPerPixel) * height);
    const quint32 maskBytes = quint32(rowBytes(width, 1) * height);
    const quint32 resourceSize = kInfoHeaderSize + kPaletteSize * 4 + colourBytes + maskBytes;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // ICONDIR and its one ICONDIRENTRY.
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(width) << quint8(height) << quint8(kPaletteSize) << quint8(0) << quint16(1)
        << quint16(kBitsPerPixel) << resourceSize << kDirectorySize;
    // The bitmap header counts the colour bitmap and the mask: twice the height.
    out << kInfoHeaderSize << qint32(width) << qint32(2 * height) << quint16(1)
        << quint16(kBitsPerPixel) << quint32(0) << colourBytes + maskBytes << qint32(0)
        << qint32(0) << quint32(0) << quint32(0);
    for (int i = 0; i < kPaletteSize; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c)) << quint8(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < rowBytes(width, kBitsPerPixel) * 2; x += 2) {
            const quint8 high = x < width ? line[x] : 0;
            const quint8 low = x + 1 < width ? line[x + 1] : 0;
            out << quint8(high << 4 | low);
        }
    }
    for (quint32 i = 0; i < maskBytes; ++i)
        out << quint8(0);
    return bytes;
}
