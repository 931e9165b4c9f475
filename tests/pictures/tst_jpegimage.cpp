#include "tjpegimage.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>

#include <jpeglib.h>

namespace {

const QString InfoPicture = QStringLiteral(KELVARO_RESOURCES "/info.jpg");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A small test picture written by libjpeg, to show what the picture class
// refuses.
QByteArray encode(J_COLOR_SPACE space, int components, bool progressive)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 16;
    cinfo.image_height = 16;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    QByteArray row(16 * components, char(0x80));
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

// The same picture claiming another size in its frame header.
QByteArray withSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    if (frame < 0)
        qFatal("no baseline frame header");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

} // namespace

class TestJpegImage : public QObject
{
    Q_OBJECT

private slots:
    void headerOnlyUntilDrawn();
    void decodesLikeDjpeg();
    void refusesBadData_data();
    void refusesBadData();
    void refusesCorruptPixelData();
};

void TestJpegImage::headerOnlyUntilDrawn()
{
    auto picture = TJPEGImage::fromResource(QStringLiteral(":/info.jpg"));
    QCOMPARE(picture->size(), QSize(800, 970));
    QCOMPARE(picture->decodeCount(), 0);
    const QImage &first = picture->decoded();
    const QImage &second = picture->decoded();
    QCOMPARE(picture->decodeCount(), 1);
    QCOMPARE(first.cacheKey(), second.cacheKey());
}

void TestJpegImage::decodesLikeDjpeg()
{
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), InfoPicture});
    QVERIFY2(djpeg.waitForFinished(30000), "djpeg (libjpeg-turbo-progs) did not run");
    QCOMPARE(djpeg.exitCode(), 0);
    QImage reference;
    QVERIFY(reference.loadFromData(djpeg.readAllStandardOutput(), "PPM"));

    auto picture = TJPEGImage::fromResource(QStringLiteral(":/info.jpg"));
    QCOMPARE(picture->decoded().convertToFormat(QImage::Format_RGB32),
             reference.convertToFormat(QImage::Format_RGB32));
}

void TestJpegImage::refusesBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray info = readFile(InfoPicture);
    QTest::newRow("greyscale") << encode(JCS_GRAYSCALE, 1, false) << QStringLiteral("greyscale");
    QTest::newRow("progressive") << encode(JCS_RGB, 3, true) << QStringLiteral("progressive");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not a JPEG") << QByteArray("BM this is a bitmap, not a JPEG") << QString();
    QTest::newRow("cut inside the header") << info.left(300) << QString();
    QTest::newRow("claims 40000 x 16") << withSize(encode(JCS_RGB, 3, false), 40000, 16)
                                      << QStringLiteral("size out of range");
    QTest::newRow("claims 16 x 40000") << withSize(encode(JCS_RGB, 3, false), 16, 40000)
                                      << QStringLiteral("size out of range");
}

void TestJpegImage::refusesBadData()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    try {
        TJPEGImage::load(data);
        QFAIL("the data was taken");
    } catch (const EInvalidGraphic &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
    }
}

void TestJpegImage::refusesCorruptPixelData()
{
    QByteArray data = readFile(InfoPicture);
    data.truncate(data.size() / 2);
    auto picture = TJPEGImage::load(data);
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture->decoded());
    QCOMPARE(picture->decodeCount(), 0);
}

QTEST_GUILESS_MAIN(TestJpegImage)
#include "tst_jpegimage.moc"
