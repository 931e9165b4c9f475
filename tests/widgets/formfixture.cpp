#include "formfixture.h"

#include "calibration.h"
#include "tbitmap.h"
#include "updateview.h"

#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstring>

namespace {

// Places from the window's layout.
constexpr int MagnifierAnchor = 133;
constexpr int MagnifierMarkerColumn = 132;
constexpr int OverviewMarkerTop = 7;
constexpr int OverviewMarkerBottom = 219;
constexpr int FrameWidth = 10;
const QRgb FrameColour = qRgb(122, 122, 122);
const QRgb ViewportColour = qRgb(78, 78, 78);

QRgb inverted(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

QImage picture(const QString &path)
{
    return TBitmap::fromResource(path)->image().convertToFormat(QImage::Format_RGB32);
}

// Where two pictures differ, as a message; empty when they are the same.
QString firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    int count = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y) & 0xffffff, e = expected.pixel(x, y) & 0xffffff;
            if (a != e && count++ == 0)
                first = QStringLiteral("(%1, %2) is %3, expected %4").arg(x).arg(y)
                            .arg(a, 6, 16, QLatin1Char('0')).arg(e, 6, 16, QLatin1Char('0'));
        }
    return count ? QStringLiteral("%1 pixels differ; first %2").arg(count).arg(first) : QString();
}

// The paint box's rectangle as the window's backing store holds it, that is
// as the screen shows it, without painting anything anew.
QImage composed(QWidget *paintBox)
{
    QWidget *window = paintBox->window();
    const QRect area(paintBox->mapTo(window, QPoint(0, 0)), paintBox->size());
    return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage().convertToFormat(QImage::Format_RGB32);
}

const QRgb *row(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

bool sameRun(const QRgb *actual, const QRgb *expected, int count)
{
    return count <= 0 || std::memcmp(actual, expected, count * sizeof(QRgb)) == 0;
}

} // namespace

void FormFixture::loadPictures()
{
    overview = picture(QStringLiteral(":/overview.bmp"));
    magnifier = picture(QStringLiteral(":/magnifier.bmp"));
    QCOMPARE(overview.size(), QSize(1000, 279));
    QCOMPARE(magnifier.size(), QSize(3000, 313));
}

std::unique_ptr<TForm1> FormFixture::startForm()
{
    auto f = std::make_unique<TForm1>();
    f->show();
    if (!QTest::qWaitForWindowActive(f.get()))
        qWarning("window never became active");
    return f;
}

void FormFixture::verifyOverviewMarker(int p)
{
    auto *paintBox = child<QWidget>("PaintBox1");
    QImage expected = overview.copy(paintBox->rect());
    const int column = (p + 1) / 3;
    if (column < expected.width())
        for (int y = OverviewMarkerTop; y <= OverviewMarkerBottom; ++y)
            expected.setPixel(column, y, inverted(expected.pixel(column, y)));
    const QString difference = firstDifference(composed(paintBox), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("overview at p = %1: %2").arg(p).arg(difference)));
}

void FormFixture::verifyMagnifierMarker(int p)
{
    auto *paintBox = child<QWidget>("PaintBox2");
    QImage expected(paintBox->size(), QImage::Format_RGB32);
    const QRect inside = expected.rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const int column = x - MagnifierAnchor + p;
            QRgb c = ViewportColour;
            if (!inside.contains(x, y))
                c = FrameColour;
            else if (column >= 0 && column < magnifier.width())
                c = magnifier.pixel(column, y);
            expected.setPixel(x, y, x == MagnifierMarkerColumn ? inverted(c) : c);
        }
    const QString difference = firstDifference(composed(paintBox), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("magnifier at p = %1: %2").arg(p).arg(difference)));
}

void FormFixture::verifyView(int p)
{
    QCOMPARE(child<QScrollBar>("ScrollBar1")->value(), p);
    QCOMPARE(CurrentPixel, p);
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QString::number(p));
    QCOMPARE(child<QLineEdit>("Edit2")->text(),
             Calibration::wavelengthText(p, Calibration::decimalSeparatorOf(QLocale())));
    QVERIFY(!child<QLineEdit>("Edit2")->isVisible());
    QCOMPARE(child<QWidget>("Image3")->pos(), QPoint(MagnifierAnchor - p, 0));
    verifyOverviewMarker(p);
    verifyMagnifierMarker(p);
}

void FormFixture::verifyMarkersQuickly(int p)
{
    auto *overviewBox = child<QWidget>("PaintBox1");
    const QImage overviewShown = composed(overviewBox);
    const int width = overviewBox->width();
    const int column = (p + 1) / 3;
    bool same = overviewShown.size() == overviewBox->size();
    for (int y = 0; same && y < overviewShown.height(); ++y) {
        const QRgb *a = row(overviewShown, y);
        const QRgb *e = row(overview, y);
        if (column >= width || y < OverviewMarkerTop || y > OverviewMarkerBottom)
            same = sameRun(a, e, width);
        else
            same = sameRun(a, e, column) && a[column] == inverted(e[column])
                   && sameRun(a + column + 1, e + column + 1, width - column - 1);
    }
    if (!same) {
        verifyOverviewMarker(p);
        if (!QTest::currentTestFailed())
            QFAIL("the quick overview check found a difference that the full check did not");
        return;
    }

    auto *magnifierBox = child<QWidget>("PaintBox2");
    const QImage magnifierShown = composed(magnifierBox);
    const QSize size = magnifierBox->size();
    QList<QRgb> expected(size.width());
    same = magnifierShown.size() == size;
    for (int y = 0; same && y < size.height(); ++y) {
        const bool frameRow = y < FrameWidth || y >= size.height() - FrameWidth;
        for (int x = 0; x < size.width(); ++x) {
            const int picture = x - MagnifierAnchor + p;
            if (frameRow || x < FrameWidth || x >= size.width() - FrameWidth)
                expected[x] = FrameColour;
            else if (picture >= 0 && picture < magnifier.width())
                expected[x] = row(magnifier, y)[picture];
            else
                expected[x] = ViewportColour;
        }
        expected[MagnifierMarkerColumn] = inverted(expected[MagnifierMarkerColumn]);
        same = sameRun(row(magnifierShown, y), expected.constData(), size.width());
    }
    if (!same) {
        verifyMagnifierMarker(p);
        if (!QTest::currentTestFailed())
            QFAIL("the quick magnifier check found a difference that the full check did not");
        return;
    }
}

QPoint FormFixture::subControlCentre(QScrollBar *scrollBar, QStyle::SubControl part)
{
    return subControlRect(scrollBar, part).center();
}

QRect FormFixture::subControlRect(QScrollBar *scrollBar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(scrollBar);
    option.subControls = QStyle::SC_All;
    option.orientation = scrollBar->orientation();
    if (scrollBar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = scrollBar->minimum();
    option.maximum = scrollBar->maximum();
    option.sliderPosition = scrollBar->sliderPosition();
    option.sliderValue = scrollBar->value();
    option.singleStep = scrollBar->singleStep();
    option.pageStep = scrollBar->pageStep();
    return scrollBar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, scrollBar);
}
