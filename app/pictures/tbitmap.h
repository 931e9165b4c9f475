#pragma once

#include "tgraphic.h"

#include <QByteArrayView>
#include <QImage>

#include <memory>

// An uncompressed 24-bit Windows bitmap, the stored form of both spectrum
// pictures. Kept as 32-bit pixels, the form the screen draws fastest.
class TBitmap : public TGraphic
{
public:
    // Throws EInvalidGraphic for anything but a well-formed uncompressed
    // 24-bit file whose pixel data is all there.
    static std::unique_ptr<TBitmap> load(QByteArrayView data);
    // An opaque picture of another kind, read by Qt at build time; any
    // transparency is dropped.
    static std::unique_ptr<TBitmap> fromImage(const QImage &image);

    // The picture's 32-bit pixels behind a small header, as the build turns
    // the stored bitmaps into for the program: shown in place, they cost no
    // conversion and no memory of their own at start-up.
    QByteArray toPixels() const;
    // Shows data in place, so it must outlive the picture, as compiled-in
    // resources do. Throws EInvalidGraphic for data toPixels() did not make.
    static std::unique_ptr<TBitmap> fromPixels(QByteArrayView data);
    static std::unique_ptr<TBitmap> fromPixelResource(const QString &path);

    QSize size() const override { return m_image.size(); }
    void draw(QPainter &painter, const QRect &area) override;

    const QImage &image() const { return m_image; }

private:
    explicit TBitmap(QImage image) : m_image(std::move(image)) {}

    QImage m_image;
};
