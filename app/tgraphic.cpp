#include "tgraphic.h"

#include <QResource>

QByteArray resourceData(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid())
        throw EInvalidGraphic("no picture " + path.toStdString() + " in the program");
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
}
