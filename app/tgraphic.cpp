#include "tgraphic.h"

#include <QResource>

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

// The mapping's length is kept in front of the pixels, for the unmapping.
constexpr size_t PixelOffset = 64;

void unmapPicture(void *mapping)
{
    munmap(mapping, *static_cast<size_t *>(mapping));
}

} // namespace

QImage newPicture(QSize size)
{
    const size_t stride = size_t(size.width()) * 4;
    const size_t length = PixelOffset + stride * size_t(size.height());
    void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping == MAP_FAILED)
        return QImage();
    *static_cast<size_t *>(mapping) = length;
    return QImage(static_cast<uchar *>(mapping) + PixelOffset, size.width(), size.height(),
                  qsizetype(stride), QImage::Format_RGB32, unmapPicture, mapping);
}
