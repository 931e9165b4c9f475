#include "tgraphic.h"

#include "devicepixels.h"
#include "picturememory.h"

#include <QPaintEngine>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <cmath>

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

QImage newPicture(QSize size)
{
    const size_t stride = size_t(size.width()) * 4;
    uchar *pixels = allocatePictureMemory(stride * size_t(size.height()));
    if (!pixels)
        return QImage();
    return QImage(pixels, size.width(), size.height(), qsizetype(stride), QImage::Format_RGB32,
                  freePictureMemory, pixels);
}
