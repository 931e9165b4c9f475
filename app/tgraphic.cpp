#include "tgraphic.h"

#include "devicepixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include <sys/mman.h>

QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        throw EInvalidGraphic("no picture " + path.toStdString() + " in the program");
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
}

namespace {

bool whole(qreal value)
{
    return value == std::floor(value);
}

// For each device pixel from first to last, the picture pixel from from to
// to that its centre lies in.
QList<int> sampledPixels(int first, int last, qreal scale, qreal offset, int from, int to)
{
    QList<int> pixels;
    pixels.reserve(last - first + 1);
    for (int device = first; device <= last; ++device)
        pixels.append(std::clamp(int(std::floor((device + 0.5 - offset) / scale)), from, to));
    return pixels;
}

} // namespace

void drawPicture(QPainter &painter, const QImage &picture, const QRect &area)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || picture.depth() != 32
        || (whole(toDevice.m11()) && whole(toDevice.m22()) && whole(toDevice.dx()) && whole(toDevice.dy()))) {
        painter.drawImage(area.topLeft(), picture, area);
        return;
    }
    QRect device = DevicePixels::shown(toDevice, area);
    const QRegion clip = painter.paintEngine()->systemClip();
    if (!clip.isEmpty())
        device &= clip.boundingRect();
    if (device.isEmpty())
        return;
    const QList<int> columns = sampledPixels(device.left(), device.right(), toDevice.m11(), toDevice.dx(),
                                             area.left(), area.right());
    const QList<int> rows = sampledPixels(device.top(), device.bottom(), toDevice.m22(), toDevice.dy(),
                                          area.top(), area.bottom());
    QImage sampled(device.size(), picture.format());
    for (int y = 0; y < device.height(); ++y) {
        const auto *source = reinterpret_cast<const quint32 *>(picture.constScanLine(rows[y]));
        auto *line = reinterpret_cast<quint32 *>(sampled.scanLine(y));
        for (int x = 0; x < device.width(); ++x)
            line[x] = source[columns[x]];
    }
    painter.save();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.drawImage(device.topLeft(), sampled);
    painter.restore();
}

namespace {

// The mapping's length is kept in front of the pixels, for the unmapping.
constexpr size_t PixelOffset = 64;
constexpr size_t HugePage = size_t(2) << 20;

void unmapPicture(void *mapping)
{
    munmap(mapping, *static_cast<size_t *>(mapping));
}

// A picture of a huge page or more is mapped on whole huge pages, which the
// kernel may back with one page each instead of 512 small ones, each
// faulted in on its own. Where it will not, the mapping is an ordinary one.
void *mapPictureMemory(size_t length, size_t &mappedLength)
{
    if (length < HugePage) {
        mappedLength = length;
        void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return mapping == MAP_FAILED ? nullptr : mapping;
    }
    mappedLength = (length + HugePage - 1) / HugePage * HugePage;
    const size_t reserved = mappedLength + HugePage;
    void *reservation = mmap(nullptr, reserved, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reservation == MAP_FAILED)
        return nullptr;
    auto *const begin = static_cast<char *>(reservation);
    auto *const aligned = reinterpret_cast<char *>(
        (reinterpret_cast<uintptr_t>(begin) + HugePage - 1) & ~uintptr_t(HugePage - 1));
    if (aligned > begin)
        munmap(begin, size_t(aligned - begin));
    // Less than a huge page goes before the aligned start, so some always
    // remains after its end.
    munmap(aligned + mappedLength, size_t(begin + reserved - (aligned + mappedLength)));
    madvise(aligned, mappedLength, MADV_HUGEPAGE);
    // Kernels before 5.14 cannot populate this way; there the first writes
    // fault the pages in.
    if (madvise(aligned, mappedLength, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
        munmap(aligned, mappedLength);
        return nullptr;
    }
    return aligned;
}

} // namespace

QImage newPicture(QSize size)
{
    const size_t stride = size_t(size.width()) * 4;
    const size_t length = PixelOffset + stride * size_t(size.height());
    size_t mappedLength = 0;
    void *mapping = mapPictureMemory(length, mappedLength);
    if (!mapping)
        return QImage();
    *static_cast<size_t *>(mapping) = mappedLength;
    return QImage(static_cast<uchar *>(mapping) + PixelOffset, size.width(), size.height(),
                  qsizetype(stride), QImage::Format_RGB32, unmapPicture, mapping);
}
