#include "tbitmap.h"

#include <QPainter>

#include <cstring>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype InfoHeaderSize = 40;
constexpr int BitsPerPixel = 24;
// Pixel data: width and height, then the rows top down without padding.
constexpr qsizetype PixelsHeaderSize = 8;

quint16 u16(const uchar *p) { return quint16(p[0] | p[1] << 8); }
quint32 u32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }

[[noreturn]] void reject(const char *why)
{
    throw EInvalidGraphic(std::string("Bitmap: ") + why);
}

} // namespace

std::unique_ptr<TBitmap> TBitmap::load(QByteArrayView data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    if (data.size() < FileHeaderSize + InfoHeaderSize)
        reject("the file is shorter than its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        reject("not a Windows bitmap file");

    const quint32 pixelOffset = u32(bytes + 10);
    const quint32 infoSize = u32(bytes + 14);
    const auto width = qint32(u32(bytes + 18));
    const auto height = qint32(u32(bytes + 22));
    const quint16 planes = u16(bytes + 26);
    const quint16 bitCount = u16(bytes + 28);
    const quint32 compression = u32(bytes + 30);

    if (infoSize < InfoHeaderSize)
        reject("unsupported header version");
    if (planes != 1 || bitCount != BitsPerPixel || compression != 0)
        reject("only uncompressed 24-bit bitmaps are supported");
    if (width <= 0 || width > MaxPictureSide || height == 0 || height < -MaxPictureSide || height > MaxPictureSide)
        reject("picture size out of range");

    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (pixelOffset < FileHeaderSize + infoSize || pixelOffset > quint32(data.size())
        || stride * rows > data.size() - qsizetype(pixelOffset))
        reject("the pixel data is truncated");

    QImage image = newPicture(QSize(width, rows));
    if (image.isNull())
        reject("out of memory");
    for (int y = 0; y < rows; ++y) {
        const uchar *src = bytes + pixelOffset + stride * (bottomUp ? rows - 1 - y : y);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += 3)
            dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return std::unique_ptr<TBitmap>(new TBitmap(std::move(image)));
}

QByteArray TBitmap::toPixels() const
{
    const qsizetype rowBytes = qsizetype(m_image.width()) * 4;
    QByteArray data(PixelsHeaderSize + rowBytes * m_image.height(), Qt::Uninitialized);
    const quint32 header[] = {quint32(m_image.width()), quint32(m_image.height())};
    std::memcpy(data.data(), header, sizeof header);
    for (int y = 0; y < m_image.height(); ++y)
        std::memcpy(data.data() + PixelsHeaderSize + rowBytes * y, m_image.constScanLine(y), size_t(rowBytes));
    return data;
}

std::unique_ptr<TBitmap> TBitmap::fromImage(const QImage &image)
{
    if (image.isNull())
        reject("no picture");
    if (image.width() > MaxPictureSide || image.height() > MaxPictureSide)
        reject("picture size out of range");
    return std::unique_ptr<TBitmap>(new TBitmap(image.convertToFormat(QImage::Format_RGB32)));
}

std::unique_ptr<TBitmap> TBitmap::fromPixels(QByteArrayView data)
{
    if (data.size() < PixelsHeaderSize)
        reject("the pixel data has no header");
    quint32 header[2];
    std::memcpy(header, data.data(), sizeof header);
    const quint32 width = header[0];
    const quint32 height = header[1];
    if (width == 0 || width > quint32(MaxPictureSide) || height == 0 || height > quint32(MaxPictureSide))
        reject("picture size out of range");
    if (data.size() != PixelsHeaderSize + qsizetype(width) * height * 4)
        reject("the pixel data does not match its size");

    const auto *pixels = reinterpret_cast<const uchar *>(data.data()) + PixelsHeaderSize;
    QImage image(pixels, int(width), int(height), qsizetype(width) * 4, QImage::Format_RGB32);
    // Resources are packed one after another; pixels off a word boundary
    // are copied rather than read unaligned.
    if (reinterpret_cast<quintptr>(pixels) % alignof(QRgb) != 0)
        image = image.copy();
    return std::unique_ptr<TBitmap>(new TBitmap(std::move(image)));
}

std::unique_ptr<TBitmap> TBitmap::fromPixelResource(const QString &path)
{
    return fromPixels(resourceData(path));
}

void TBitmap::draw(QPainter &painter, const QRect &area)
{
    drawPicture(painter, m_image, area);
}
