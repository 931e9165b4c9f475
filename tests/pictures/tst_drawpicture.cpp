#include "devicepixels.h"
#include "tgraphic.h"

#include <QPainter>
#include <QTest>

#include <cmath>

// A picture on a scaled device: every device pixel shows the picture pixel
// that its centre lies in, whether the picture is drawn whole or in parts,
// so that a partial repaint shows what a painting in one piece shows.
class TestDrawPicture : public QObject
{
    Q_OBJECT

private slots:
    void partsShowThePixelsOfTheirCentres_data();
    void partsShowThePixelsOfTheirCentres();
    void smallerShowsTheMeanOfWhatEachPixelCovers_data();
    void smallerShowsTheMeanOfWhatEachPixelCovers();
    void smallerKeepsEveryThinLine_data();
    void smallerKeepsEveryThinLine();
    void narrowRectKeepsADevicePixel_data();
    void narrowRectKeepsADevicePixel();
};

namespace {

// Every pixel its own colour, so that a neighbour shown in its place tells.
QImage numberedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 0xff));
    return picture;
}

// The picture painted at scale with its top left at origin (logical), in
// the given parts, on a magenta device with room around it.
QImage painted(const QImage &picture, qreal scale, QPointF origin, const QList<QRect> &parts)
{
    const QSize deviceSize = ((QSizeF(picture.size()) + QSizeF(origin.x() + 2, origin.y() + 2)) * scale).toSize();
    QImage device(deviceSize, QImage::Format_RGB32);
    device.fill(Qt::magenta);
    // As a scaled screen's painter has it; a device's own ratio would be
    // raised to 1 by Qt below that.
    QPainter painter(&device);
    painter.scale(scale, scale);
    painter.translate(origin);
    for (const QRect &part : parts)
        drawPicture(painter, picture, part);
    return device;
}

} // namespace

void TestDrawPicture::partsShowThePixelsOfTheirCentres_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPoint>("origin"); // logical place of the picture
    QTest::newRow("1.25") << 1.25 << QPoint(3, 5);
    QTest::newRow("1.5, half-pixel origin") << 1.5 << QPoint(27, 27);
    QTest::newRow("1.5, whole origin") << 1.5 << QPoint(2, 4);
    QTest::newRow("1.75") << 1.75 << QPoint(9, 1);
    QTest::newRow("2") << 2.0 << QPoint(5, 3);
}

void TestDrawPicture::partsShowThePixelsOfTheirCentres()
{
    QFETCH(qreal, scale);
    QFETCH(QPoint, origin);
    const QImage picture = numberedPicture(QSize(200, 120));
    const auto draw = [&](const QList<QRect> &parts) { return painted(picture, scale, origin, parts); };

    const QImage whole = draw({picture.rect()});
    // Parts with edges at every fraction of a device pixel, overlapping.
    const QImage pieces = draw({QRect(0, 0, 61, 120), QRect(60, 0, 77, 37), QRect(60, 36, 140, 84),
                                QRect(130, 0, 70, 40), QRect(1, 1, 1, 1)});
    QCOMPARE(pieces, whole);

    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const int column = int(std::floor((x + 0.5) / scale)) - origin.x();
            const int row = int(std::floor((y + 0.5) / scale)) - origin.y();
            const QRgb expected = picture.rect().contains(column, row) ? picture.pixel(column, row)
                                                                       : QColor(Qt::magenta).rgb();
            if (whole.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) shows %3, expected picture pixel (%4, %5)")
                                     .arg(x).arg(y).arg(whole.pixel(x, y), 8, 16).arg(column).arg(row)));
        }
}

void TestDrawPicture::smallerShowsTheMeanOfWhatEachPixelCovers_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("0.9, a laptop's page") << 0.9 << QPointF(3, 5);
    QTest::newRow("0.75") << 0.75 << QPointF(7, 2);
    QTest::newRow("0.5") << 0.5 << QPointF(4, 6);
    QTest::newRow("0.37, a phone upright") << 0.37 << QPointF(11, 9);
}

// Each device pixel against the mean of many evenly spread points inside
// it, each showing the picture pixel it falls on: the same mean, found
// another way. Drawn in overlapping parts, the picture must look the same.
void TestDrawPicture::smallerShowsTheMeanOfWhatEachPixelCovers()
{
    QFETCH(qreal, scale);
    QFETCH(QPointF, origin);
    const QImage picture = numberedPicture(QSize(160, 90));
    const QImage whole = painted(picture, scale, origin, {picture.rect()});
    const QImage pieces = painted(picture, scale, origin, {QRect(0, 0, 61, 90), QRect(60, 0, 77, 37),
                                                           QRect(60, 36, 100, 54), QRect(130, 0, 30, 40),
                                                           QRect(5, 5, 1, 1)});
    QCOMPARE(pieces, whole);

    constexpr int Points = 40;
    const QRectF shownArea(origin * scale, QSizeF(picture.size()) * scale);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            if (centre.x() < shownArea.left() || centre.x() >= shownArea.right() || centre.y() < shownArea.top()
                || centre.y() >= shownArea.bottom())
                continue;
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int j = 0; j < Points; ++j)
                for (int i = 0; i < Points; ++i) {
                    const QPointF at = (QPointF(x + (i + 0.5) / Points, y + (j + 0.5) / Points)) / scale - origin;
                    const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
                    if (!picture.rect().contains(pixel))
                        continue;
                    const QRgb colour = picture.pixel(pixel);
                    sum[0] += qRed(colour);
                    sum[1] += qGreen(colour);
                    sum[2] += qBlue(colour);
                    ++count;
                }
            const QRgb shown = whole.pixel(x, y);
            const double error = std::max({std::abs(qRed(shown) - sum[0] / count),
                                           std::abs(qGreen(shown) - sum[1] / count),
                                           std::abs(qBlue(shown) - sum[2] / count)});
            if (error > 4)
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) shows %3, %4 away from the mean")
                                     .arg(x).arg(y).arg(shown, 8, 16).arg(error)));
        }
}

void TestDrawPicture::smallerKeepsEveryThinLine_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("0.9") << 0.9;
    QTest::newRow("0.62") << 0.62;
    QTest::newRow("0.37") << 0.37;
}

// A black line one picture pixel wide, at every place along a white
// picture: the device column its middle falls in holds at least half of it,
// so it is darkened by at least half the line's share of that column,
// however the line straddles two columns; the columns beyond stay white.
void TestDrawPicture::smallerKeepsEveryThinLine()
{
    QFETCH(qreal, scale);
    for (int line = 10; line < 40; ++line) {
        QImage picture(60, 8, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixel(line, y, qRgb(0, 0, 0));
        const QImage shown = painted(picture, scale, QPointF(1, 1), {picture.rect()});
        const int row = int(4 * scale);
        const int column = int(std::floor((line + 1 + 0.5) * scale));
        const auto brightness = [&](int x) { return qGray(shown.pixel(x, row)); };
        if (brightness(column) > 255 * (1 - scale / 2) + 1)
            QFAIL(qPrintable(QStringLiteral("the line at picture column %1 is almost gone: %2")
                                 .arg(line).arg(brightness(column))));
        QCOMPARE(brightness(column - 2), 255);
        QCOMPARE(brightness(column + 2), 255);
    }
}

void TestDrawPicture::narrowRectKeepsADevicePixel_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("0.9, column 10") << 0.9 << QRect(10, 7, 1, 213);
    QTest::newRow("0.9, column 5") << 0.9 << QRect(5, 0, 1, 313);
    QTest::newRow("0.37, one pixel") << 0.37 << QRect(27, 4, 1, 1);
    QTest::newRow("1.5") << 1.5 << QRect(3, 0, 1, 10);
}

// A marker one logical pixel wide covers at least one device pixel, and
// that pixel holds its centre.
void TestDrawPicture::narrowRectKeepsADevicePixel()
{
    QFETCH(qreal, scale);
    QFETCH(QRect, rect);
    const QTransform toDevice = QTransform::fromScale(scale, scale);
    const QRect device = DevicePixels::shown(toDevice, rect);
    QVERIFY(device.width() >= 1 && device.height() >= 1);
    const QPointF centre = toDevice.map(QRectF(rect).center());
    QVERIFY(QRectF(device).contains(centre));
}

QTEST_GUILESS_MAIN(TestDrawPicture)
#include "tst_drawpicture.moc"
