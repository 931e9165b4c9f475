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

// How one device pixel along an axis is made of picture pixels: from
// first on, each weighted by how much of the device pixel it covers.
struct Footprint
{
    int first = 0;
    QList<float> weights;
};

// For each device pixel from first to last, the picture pixels (of size in
// all) that it covers: on a device with less than one device pixel per
// picture pixel each device pixel shows their mean, so that a line one
// picture pixel wide still darkens or brightens the pixel it falls in,
// where a sample from the centres would skip it. The mean takes in the
// picture pixels beyond the part being drawn too, so that a repainted part
// matches the whole.
QList<Footprint> coveredPixels(int first, int last, qreal scale, qreal offset, int size)
{
    QList<Footprint> footprints;
    footprints.reserve(last - first + 1);
    for (int device = first; device <= last; ++device) {
        const qreal from = std::clamp((device - offset) / scale, 0.0, qreal(size));
        const qreal to = std::clamp((device + 1 - offset) / scale, 0.0, qreal(size));
        Footprint footprint;
        footprint.first = std::min(int(std::floor(from)), size - 1);
        if (to <= from) {
            footprint.weights = {1.0f};
        } else {
            for (int pixel = footprint.first; pixel < to; ++pixel)
                footprint.weights.append(float((std::min(to, pixel + 1.0) - std::max(from, qreal(pixel))) / (to - from)));
        }
        footprints.append(footprint);
    }
    return footprints;
}

// As coveredPixels, for an axis drawn at one or more device pixels per
// picture pixel: the one picture pixel each device pixel's centre lies in.
QList<Footprint> centrePixels(int first, int last, qreal scale, qreal offset, int from, int to)
{
    QList<Footprint> footprints;
    footprints.reserve(last - first + 1);
    for (const int pixel : sampledPixels(first, last, scale, offset, from, to))
        footprints.append(Footprint{pixel, {1.0f}});
    return footprints;
}

// The device pixels of device, each the weighted mean of the picture pixels
// its footprints name.
QImage averaged(const QImage &picture, const QList<Footprint> &columns, const QList<Footprint> &rows)
{
    const int firstColumn = columns.first().first;
    const int lastColumn = columns.last().first + int(columns.last().weights.size()) - 1;
    QList<float> row(3 * (lastColumn - firstColumn + 1));
    QImage shown(int(columns.size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        const Footprint &vertical = rows[y];
        for (int i = 0; i < vertical.weights.size(); ++i) {
            const float weight = vertical.weights[i];
            const auto *source = reinterpret_cast<const QRgb *>(picture.constScanLine(vertical.first + i));
            for (int x = firstColumn; x <= lastColumn; ++x) {
                float *sum = &row[3 * (x - firstColumn)];
                sum[0] += weight * qRed(source[x]);
                sum[1] += weight * qGreen(source[x]);
                sum[2] += weight * qBlue(source[x]);
            }
        }
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const Footprint &horizontal = columns[x];
            float red = 0, green = 0, blue = 0;
            for (int i = 0; i < horizontal.weights.size(); ++i) {
                const float *sum = &row[3 * (horizontal.first + i - firstColumn)];
                red += horizontal.weights[i] * sum[0];
                green += horizontal.weights[i] * sum[1];
                blue += horizontal.weights[i] * sum[2];
            }
            line[x] = qRgb(qRound(red), qRound(green), qRound(blue));
        }
    }
    return shown;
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
    const qreal scaleX = toDevice.m11();
    const qreal scaleY = toDevice.m22();
    QImage sampled;
    if (scaleX < 1 || scaleY < 1) {
        const auto axis = [](int first, int last, qreal scale, qreal offset, int from, int to, int size) {
            return scale < 1 ? coveredPixels(first, last, scale, offset, size)
                             : centrePixels(first, last, scale, offset, from, to);
        };
        sampled = averaged(picture,
                           axis(device.left(), device.right(), scaleX, toDevice.dx(), area.left(), area.right(),
                                picture.width()),
                           axis(device.top(), device.bottom(), scaleY, toDevice.dy(), area.top(), area.bottom(),
                                picture.height()));
    } else {
        const QList<int> columns = sampledPixels(device.left(), device.right(), scaleX, toDevice.dx(),
                                                 area.left(), area.right());
        const QList<int> rows = sampledPixels(device.top(), device.bottom(), scaleY, toDevice.dy(),
                                              area.top(), area.bottom());
        sampled = QImage(device.size(), picture.format());
        for (int y = 0; y < device.height(); ++y) {
            const auto *source = reinterpret_cast<const quint32 *>(picture.constScanLine(rows[y]));
            auto *line = reinterpret_cast<quint32 *>(sampled.scanLine(y));
            for (int x = 0; x < device.width(); ++x)
                line[x] = source[columns[x]];
        }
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
