// The stored form of the two spectrum bitmaps and of the program icon.

#include "expected.h"
#include "pictureprobe.h"

#include <QtEndian>
#include <QtTest>

namespace {

quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

qint32 s32(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

} // namespace

class TestPictureHeaders : public QObject
{
    Q_OBJECT

private slots:
    void bitmapHeader_data();
    void bitmapHeader();
    void bitmapRowsBottomUp_data();
    void bitmapRowsBottomUp();
    void iconStructure();
    void iconPicture();
};

void TestPictureHeaders::bitmapHeader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<int>("imageSize");
    QTest::newRow("overview") << "overview.bmp" << Expected::OverviewSize.width() << Expected::OverviewSize.height()
                              << 837054 << 837000;
    QTest::newRow("magnifier") << "magnifier.bmp" << Expected::MagnifierSize.width() << Expected::MagnifierSize.height()
                               << 2817054 << 2817000;
}

void TestPictureHeaders::bitmapHeader()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fileSize);
    QFETCH(int, imageSize);

    const QByteArray b = PictureProbe::bytes(file);
    QCOMPARE(b.size(), fileSize);
    QCOMPARE(b.left(2), QByteArray("BM"));
    QCOMPARE(u32(b, 2), quint32(fileSize));
    QCOMPARE(u16(b, 6), quint16(0));
    QCOMPARE(u16(b, 8), quint16(0));
    QCOMPARE(u32(b, 10), quint32(54));
    QCOMPARE(u32(b, 14), quint32(40));
    QCOMPARE(s32(b, 18), width);
    QCOMPARE(s32(b, 22), height);   // positive: bottom-up
    QCOMPARE(u16(b, 26), quint16(1));
    QCOMPARE(u16(b, 28), quint16(24));
    QCOMPARE(u32(b, 30), quint32(0));
    QCOMPARE(u32(b, 34), quint32(imageSize));
    QCOMPARE(s32(b, 38), 0);
    QCOMPARE(s32(b, 42), 0);
    QCOMPARE(u32(b, 46), quint32(0));
    QCOMPARE(u32(b, 50), quint32(0));
    // No colour table and no row padding: stride times height fills the file.
    QCOMPARE(imageSize, width * 3 * height);
}

void TestPictureHeaders::bitmapRowsBottomUp_data()
{
    bitmapHeader_data();
}

// The first stored row is the bottom row and pixels are blue, green, red: the
// overview's bottom row is white, its band's pixel (0, 100) is violet.
void TestPictureHeaders::bitmapRowsBottomUp()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    const QByteArray b = PictureProbe::bytes(file);
    const QImage decoded = PictureProbe::image(file);
    QCOMPARE(decoded.size(), QSize(width, height));
    for (int y : {0, 100, height - 1}) {
        for (int x : {0, width / 2, width - 2}) {
            const int at = 54 + (height - 1 - y) * width * 3 + x * 3;
            const QRgb c = decoded.pixel(x, y);
            QCOMPARE(quint8(b[at]), quint8(qBlue(c)));
            QCOMPARE(quint8(b[at + 1]), quint8(qGreen(c)));
            QCOMPARE(quint8(b[at + 2]), quint8(qRed(c)));
        }
    }
    QVERIFY(PictureProbe::isWhite(decoded.pixel(0, height - 1)));
    const QRgb violet = decoded.pixel(0, 100);
    QVERIFY(qBlue(violet) > 100 && qRed(violet) > 80 && qGreen(violet) < 20);
}

// One 32 x 32 image, 16 colours, 4 bits per pixel, with its AND mask.
void TestPictureHeaders::iconStructure()
{
    const QByteArray b = PictureProbe::bytes(QStringLiteral("mainicon.ico"));
    const int colourBytes = 32 * 32 / 2;
    const int maskBytes = 32 * 4;
    const int resourceSize = 40 + 16 * 4 + colourBytes + maskBytes;
    QCOMPARE(b.size(), 6 + 16 + resourceSize);
    QCOMPARE(u16(b, 0), quint16(0));
    QCOMPARE(u16(b, 2), quint16(1));
    QCOMPARE(u16(b, 4), quint16(1));
    QCOMPARE(quint8(b[6]), quint8(32));
    QCOMPARE(quint8(b[7]), quint8(32));
    QCOMPARE(quint8(b[8]), quint8(16));
    QCOMPARE(u16(b, 12), quint16(4));
    QCOMPARE(u32(b, 14), quint32(resourceSize));
    QCOMPARE(u32(b, 18), quint32(22));
    QCOMPARE(u32(b, 22), quint32(40));
    QCOMPARE(s32(b, 26), 32);
    QCOMPARE(s32(b, 30), 64);   // colour bitmap and mask
    QCOMPARE(u16(b, 36), quint16(4));
    QCOMPARE(u32(b, 38), quint32(0));
}

// "Sun" in white with coloured fringes on black: white letters, black around
// them, and every coloured pixel touching a letter from the side.
void TestPictureHeaders::iconPicture()
{
    const QImage icon = PictureProbe::image(QStringLiteral("mainicon.ico"));
    QCOMPARE(icon.size(), QSize(32, 32));
    int white = 0;
    int black = 0;
    int fringe = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb c = icon.pixel(x, y);
            if (PictureProbe::isWhite(c)) {
                ++white;
            } else if (PictureProbe::isBlack(c)) {
                ++black;
            } else {
                ++fringe;
                const bool besideLetter = (x > 0 && PictureProbe::isWhite(icon.pixel(x - 1, y)))
                    || (x < 31 && PictureProbe::isWhite(icon.pixel(x + 1, y)));
                QVERIFY2(besideLetter, qPrintable(QStringLiteral("stray colour at %1,%2").arg(x).arg(y)));
            }
        }
    }
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QVERIFY(PictureProbe::isBlack(icon.pixel(corner)));
    QVERIFY(white > 80);
    QVERIFY(fringe > 20);
    QVERIFY(black > white + fringe);
}

QTEST_GUILESS_MAIN(TestPictureHeaders)
#include "tst_pictureheaders.moc"
