#include "tbitmap.h"

#include <QFile>
#include <QTest>

#include <climits>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PixelOffsetField = 10;
constexpr int InfoSizeField = 14;
constexpr int WidthField = 18;
constexpr int HeightField = 22;
constexpr int PlanesField = 26;
constexpr int BitCountField = 28;
constexpr int CompressionField = 30;

// The colour the test pictures have at (x, y) as displayed.
QRgb colourAt(int x, int y)
{
    return qRgb(40 * x + 7, 60 * y + 11, 255 - 30 * x);
}

void put(QByteArray &data, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[offset + i] = char(value >> (8 * i));
}

// A 24-bit file written byte by byte: height > 0 stores the rows bottom up,
// height < 0 top down; infoSize and gap place the pixels further back.
QByteArray bitmap(int width, int height, int infoSize = InfoHeaderSize, int gap = 0)
{
    const int rows = height < 0 ? -height : height;
    const int stride = (width * 3 + 3) / 4 * 4;
    const int pixelOffset = FileHeaderSize + infoSize + gap;
    QByteArray data(pixelOffset + stride * rows, '\0');
    data[0] = 'B';
    data[1] = 'M';
    put(data, 2, quint32(data.size()), 4);
    put(data, PixelOffsetField, quint32(pixelOffset), 4);
    put(data, InfoSizeField, quint32(infoSize), 4);
    put(data, WidthField, quint32(width), 4);
    put(data, HeightField, quint32(height), 4);
    put(data, PlanesField, 1, 2);
    put(data, BitCountField, 24, 2);
    for (int y = 0; y < rows; ++y) {
        const int stored = height > 0 ? rows - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const QRgb c = colourAt(x, y);
            const int at = pixelOffset + stored * stride + 3 * x;
            data[at] = char(qBlue(c));
            data[at + 1] = char(qGreen(c));
            data[at + 2] = char(qRed(c));
        }
    }
    return data;
}

QByteArray patched(QByteArray data, int offset, quint32 value, int bytes = 4)
{
    put(data, offset, value, bytes);
    return data;
}

// Reading data must fail with the bitmap class's own error, naming reason.
template<class Read>
void verifyRefused(Read read, const QByteArray &data, const QString &reason)
{
    try {
        read(data);
        QFAIL("the data was taken");
    } catch (const EInvalidGraphic &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.startsWith(QLatin1String("Bitmap: ")) && message.contains(reason), error.what());
    }
}

} // namespace

class TestBmpLoader : public QObject
{
    Q_OBJECT

private slots:
    void loadsWellFormed_data();
    void loadsWellFormed();
    void refusesBadData_data();
    void refusesBadData();
    void pixelsShowTheBitmap_data();
    void pixelsShowTheBitmap();
    void refusesBadPixels_data();
    void refusesBadPixels();
    void programShowsItsBitmapsInPlace_data();
    void programShowsItsBitmapsInPlace();
};

void TestBmpLoader::loadsWellFormed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QSize>("size");
    QTest::newRow("bottom up") << bitmap(3, 2) << QSize(3, 2);
    QTest::newRow("top down") << bitmap(3, -2) << QSize(3, 2);
    QTest::newRow("one pixel, row padded") << bitmap(1, 1) << QSize(1, 1);
    QTest::newRow("five wide, row padded") << bitmap(5, 4) << QSize(5, 4);
    QTest::newRow("version 5 header, gap before the pixels") << bitmap(2, 3, 124, 10) << QSize(2, 3);
    QTest::newRow("bytes after the pixels") << bitmap(2, 2) + QByteArray(7, 'x') << QSize(2, 2);
}

void TestBmpLoader::loadsWellFormed()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    const auto picture = TBitmap::load(data);
    QCOMPARE(picture->size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(picture->image().pixel(x, y), colourAt(x, y));
}

void TestBmpLoader::refusesBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray good = bitmap(5, 4);
    const QString shortFile = QStringLiteral("shorter than its headers");
    const QString notBitmap = QStringLiteral("not a Windows bitmap");
    const QString header = QStringLiteral("header version");
    const QString kind = QStringLiteral("only uncompressed 24-bit");
    const QString size = QStringLiteral("size out of range");
    const QString pixels = QStringLiteral("pixel data");

    QTest::newRow("empty") << QByteArray() << shortFile;
    QTest::newRow("cut inside the headers") << good.left(FileHeaderSize + InfoHeaderSize - 1) << shortFile;
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n").append(60, '\0') << notBitmap;
    QTest::newRow("JPEG") << QByteArray("\xff\xd8\xff\xe0", 4).append(60, '\0') << notBitmap;
    QTest::newRow("text") << QByteArray(80, 'B') << notBitmap;
    QTest::newRow("OS/2 core header") << patched(good, InfoSizeField, 12) << header;
    QTest::newRow("two planes") << patched(good, PlanesField, 2, 2) << kind;
    QTest::newRow("8 bits per pixel") << patched(good, BitCountField, 8, 2) << kind;
    QTest::newRow("32 bits per pixel") << patched(good, BitCountField, 32, 2) << kind;
    QTest::newRow("run-length coded") << patched(good, CompressionField, 1) << kind;
    QTest::newRow("bit fields") << patched(good, CompressionField, 3) << kind;
    QTest::newRow("width 0") << patched(good, WidthField, 0) << size;
    QTest::newRow("width -5") << patched(good, WidthField, quint32(-5)) << size;
    QTest::newRow("width 32769") << patched(good, WidthField, 32769) << size;
    QTest::newRow("height 0") << patched(good, HeightField, 0) << size;
    QTest::newRow("height 32769") << patched(good, HeightField, 32769) << size;
    QTest::newRow("height -32769") << patched(good, HeightField, quint32(-32769)) << size;
    QTest::newRow("height INT_MIN") << patched(good, HeightField, quint32(INT_MIN)) << size;
    QTest::newRow("pixels start inside the headers") << patched(good, PixelOffsetField, 53) << pixels;
    QTest::newRow("pixels start past the end") << patched(good, PixelOffsetField, quint32(good.size() + 1)) << pixels;
    QTest::newRow("pixel offset 2^32 - 1") << patched(good, PixelOffsetField, 0xffffffffu) << pixels;
    QTest::newRow("info header 2^32 - 1 long") << patched(good, InfoSizeField, 0xffffffffu) << pixels;
    QTest::newRow("last row's padding missing") << good.chopped(1) << pixels;
    QTest::newRow("half the rows") << good.left(good.size() - 2 * 16) << pixels;
    QTest::newRow("top down, last row cut") << bitmap(5, -4).chopped(10) << pixels;
    QTest::newRow("32768 x 32768 in a small file")
        << patched(patched(good, WidthField, 32768), HeightField, 32768) << pixels;
}

void TestBmpLoader::refusesBadData()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    verifyRefused(&TBitmap::load, data, reason);
}

void TestBmpLoader::pixelsShowTheBitmap_data()
{
    loadsWellFormed_data();
}

// The pixels are read where they lie, as the program's resources are.
void TestBmpLoader::pixelsShowTheBitmap()
{
    QFETCH(QByteArray, data);
    QFETCH(QSize, size);
    const QByteArray pixels = TBitmap::load(data)->toPixels();
    const auto picture = TBitmap::fromPixels(pixels);
    QCOMPARE(picture->size(), size);
    QVERIFY(picture->image().constBits() > reinterpret_cast<const uchar *>(pixels.constData()));
    QVERIFY(picture->image().constBits() < reinterpret_cast<const uchar *>(pixels.constData() + pixels.size()));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(picture->image().pixel(x, y), colourAt(x, y));
}

void TestBmpLoader::refusesBadPixels_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QByteArray good = TBitmap::load(bitmap(5, 4))->toPixels();
    const QString header = QStringLiteral("no header");
    const QString size = QStringLiteral("size out of range");
    const QString length = QStringLiteral("does not match its size");
    constexpr int WidthAt = 0;
    constexpr int HeightAt = 4;

    QTest::newRow("empty") << QByteArray() << header;
    QTest::newRow("cut inside the header") << good.left(7) << header;
    QTest::newRow("a bitmap file") << bitmap(5, 4) << size;
    QTest::newRow("width 0") << patched(good, WidthAt, 0) << size;
    QTest::newRow("height 0") << patched(good, HeightAt, 0) << size;
    QTest::newRow("width 32769") << patched(good, WidthAt, 32769) << size;
    QTest::newRow("height 2^32 - 1") << patched(good, HeightAt, 0xffffffffu) << size;
    QTest::newRow("last pixel cut") << good.chopped(4) << length;
    QTest::newRow("a byte too many") << good + 'x' << length;
    QTest::newRow("header only") << good.left(8) << length;
    QTest::newRow("32768 x 32768 in a small file")
        << patched(patched(good, WidthAt, 32768), HeightAt, 32768) << length;
}

void TestBmpLoader::refusesBadPixels()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    verifyRefused(&TBitmap::fromPixels, data, reason);
}

void TestBmpLoader::programShowsItsBitmapsInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("overview") << QStringLiteral("overview");
    QTest::newRow("magnifier") << QStringLiteral("magnifier");
}

// What the build made of each stored bitmap is that bitmap, pixel for
// pixel, and the program shows it from its resource without a copy.
void TestBmpLoader::programShowsItsBitmapsInPlace()
{
    QFETCH(QString, name);
    QFile stored(QStringLiteral(KELVARO_RESOURCES "/%1.bmp").arg(name));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QImage expected = TBitmap::load(stored.readAll())->image();

    const QString resource = QStringLiteral(":/%1.pixels").arg(name);
    const auto shown = TBitmap::fromPixelResource(resource);
    QCOMPARE(shown->image(), expected);
    const QByteArray data = resourceData(resource);
    QCOMPARE(shown->image().constBits(), reinterpret_cast<const uchar *>(data.constData()) + 8);
}

QTEST_GUILESS_MAIN(TestBmpLoader)
#include "tst_bmploader.moc"
