#pragma once

#include "tgraphic.h"

#include <QByteArray>
#include <QImage>

#include <memory>

// A baseline colour JPEG picture. Creating it reads only the header; the
// pixels are decoded at full size the first time the picture is drawn, and
// kept for every later paint.
class TJPEGImage : public TGraphic
{
public:
    // Throws EInvalidGraphic for data that is not a JPEG file, or is a
    // greyscale or progressive one.
    static std::unique_ptr<TJPEGImage> load(QByteArray data);
    static std::unique_ptr<TJPEGImage> fromResource(const QString &path);

    QSize size() const override { return m_size; }
    void draw(QPainter &painter, const QRect &area) override;

    // Decodes now if that has not happened yet; throws EInvalidGraphic for
    // corrupt or truncated pixel data.
    const QImage &decoded();
    int decodeCount() const { return m_decodeCount; }

private:
    TJPEGImage(QByteArray data, QSize size) : m_data(std::move(data)), m_size(size) {}

    QByteArray m_data;
    QSize m_size;
    QImage m_image;
    int m_decodeCount = 0;
};
