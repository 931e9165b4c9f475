// Build step: reads a stored 24-bit bitmap with the program's own loader, or
// an opaque picture of another kind (the icons) with Qt's, and writes the
// 32-bit pixels the program shows in place.
#include "tbitmap.h"

#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE PIXELS\n", argv[0]);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QByteArray pixels;
    try {
        const QByteArray stored = in.readAll();
        const bool bitmap = in.fileName().endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
        pixels = (bitmap ? TBitmap::load(stored) : TBitmap::fromImage(QImage::fromData(stored)))->toPixels();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(pixels) != pixels.size() || !out.flush()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
