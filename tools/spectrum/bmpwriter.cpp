#include "bmpwriter.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kFileHeaderSize = 14;
constexpr quint32 kInfoHeaderSize = 40;

} // namespace

QByteArray BmpWriter::encode(const QImage &image)
{
    // The pictures' widths make every row a multiple of four bytes, so no
    // padding is written; anything else would need it.
    Q_ASSERT((image.width() * 3) % 4 == 0);
    const quint32 stride = quint32(image.width()) * 3;
    const quint32 imageSize = stride * quint32(image.height());
    const quint32 offset = kFileHeaderSize + kInfoHeaderSize;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(offset + imageSize) << quint16(0) << quint16(0) << offset;
    out << kInfoHeaderSize << qint32(image.width()) << qint32(image.height()) << quint16(1)
        << quint16(24) << quint32(0) << imageSize << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out << quint8(qBlue(c)) << quint8(qGreen(c)) << quint8(qRed(c));
        }
    }
    return bytes;
}
