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
    const QSize deviceSize = (picture.size() + QSize(origin.x() + 2, origin.y() + 2)) * scale;
    const auto draw = [&](const QList<QRect> &parts) {
        QImage device(deviceSize, QImage::Format_RGB32);
        device.fill(Qt::magenta);
        device.setDevicePixelRatio(scale);
        QPainter painter(&device);
        painter.translate(origin);
        for (const QRect &part : parts)
            drawPicture(painter, picture, part);
        painter.end();
        device.setDevicePixelRatio(1);
        return device;
    };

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

QTEST_GUILESS_MAIN(TestDrawPicture)
#include "tst_drawpicture.moc"
