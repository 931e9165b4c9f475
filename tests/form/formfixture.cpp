#include "formfixture.h"

#include "expectations.h"
#include "painted.h"
#include "tbitmap.h"
#include "updateview.h"

#include <QBackingStore>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>

#include <cmath>

namespace {

// Places from the window's layout.
constexpr int MagnifierMarkerColumn = Expected::MagnifierAnchor - 1;
constexpr int OverviewMarkerBottom = Expected::OverviewMarkerTop + Expected::OverviewMarkerHeight - 1;
constexpr int FrameWidth = 10;
const QRgb FrameColour = qRgb(122, 122, 122);
const QRgb ViewportColour = qRgb(78, 78, 78);
// Logical pixels painted around a widget for a fresh picture of it.
constexpr int PaintedAround = 2;

// The widget's logical rectangle in its window.
QRect areaInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The stored pictures, as the window must show them.
QImage picture(const QString &name)
{
    QFile file(QStringLiteral(KELVARO_RESOURCES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return TBitmap::load(file.readAll())->image().convertToFormat(QImage::Format_RGB32);
}
} // namespace

QRgb FormFixture::inverted(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

// Where two pictures differ, as a message; empty when they are the same.
QString FormFixture::firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual == expected)
        return QString();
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

void FormFixture::loadPictures()
{
    overview = picture(QStringLiteral("overview.bmp"));
    magnifier = picture(QStringLiteral("magnifier.bmp"));
    QCOMPARE(overview.size(), Expected::OverviewSize);
    QCOMPARE(magnifier.size(), Expected::MagnifierSize);
}

std::unique_ptr<TForm1> FormFixture::startForm()
{
    auto f = std::make_unique<TForm1>();
    f->show();
    if (!QTest::qWaitForWindowActive(f.get()))
        qWarning("window never became active");
    return f;
}

QImage FormFixture::expectedOverview(int p) const
{
    const QSize size = child<QWidget>("PaintBox1")->size();
    QImage expected = overview.copy(QRect(QPoint(0, 0), size));
    const int column = expectedOverviewColumn(p);
    if (column < size.width())
        for (int y = Expected::OverviewMarkerTop; y <= OverviewMarkerBottom; ++y) {
            QRgb &pixel = reinterpret_cast<QRgb *>(expected.scanLine(y))[column];
            pixel = inverted(pixel);
        }
    return expected;
}

QImage FormFixture::expectedMagnifier(int p) const
{
    const QSize size = child<QWidget>("PaintBox2")->size();
    QImage expected(size, QImage::Format_RGB32);
    const QRect inside = expected.rect().adjusted(FrameWidth, FrameWidth, -FrameWidth, -FrameWidth);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(expected.scanLine(y));
        const auto *source = reinterpret_cast<const QRgb *>(magnifier.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int column = x - Expected::MagnifierAnchor + p;
            if (!inside.contains(x, y))
                line[x] = FrameColour;
            else if (column >= 0 && column < magnifier.width())
                line[x] = source[column];
            else
                line[x] = ViewportColour;
        }
        line[MagnifierMarkerColumn] = inverted(line[MagnifierMarkerColumn]);
    }
    return expected;
}

void FormFixture::verifyMarkers(int p)
{
    const char *const names[] = {"PaintBox1", "PaintBox2"};
    QImage shown[2];
    for (int i = 0; i < 2; ++i)
        shown[i] = shownOnScreen(child<QWidget>(names[i]));
    QImage expected[] = {expectedOverview(p), expectedMagnifier(p)};
    const qreal scale = form->devicePixelRatio();
    // Enlarged by a whole number, each picture pixel is a square of its own
    // colour: nothing smoothed, no row or column lost or doubled. A
    // fractional scale has no such simple picture; the window must then
    // look as when painted in one piece.
    for (int i = 0; i < 2; ++i) {
        if (scale == std::floor(scale))
            expected[i] = expected[i].scaled(expected[i].size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        else
            expected[i] = paintedAfresh(child<QWidget>(names[i]));
    }
    for (int i = 0; i < 2; ++i) {
        const QString difference = firstDifference(shown[i], expected[i]);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("%1 at p = %2, scale %3: %4").arg(names[i]).arg(p).arg(scale).arg(difference)));
    }
}

void FormFixture::verifyPosition(int p, QChar separator)
{
    QCOMPARE(child<QScrollBar>("ScrollBar1")->value(), p);
    QCOMPARE(CurrentPixel, p);
    QCOMPARE(child<QLineEdit>("Edit1")->text(), QString::number(p));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), expectedWavelength(p, separator));
    QVERIFY(!child<QLineEdit>("Edit2")->isVisible());
    QCOMPARE(child<QWidget>("Image3")->pos(), QPoint(Expected::MagnifierAnchor - p, 0));
}

void FormFixture::verifyView(int p)
{
    verifyPosition(p, QLocale().decimalPoint().front());
    if (QTest::currentTestFailed())
        return;
    verifyMarkers(p);
}

QRect FormFixture::deviceRect(QWidget *widget)
{
    const qreal scale = widget->window()->devicePixelRatio();
    const QRect area = areaInWindow(widget);
    const auto device = [scale](int logical) { return qRound(logical * scale); };
    return QRect(QPoint(device(area.left()), device(area.top())),
                 QPoint(device(area.right() + 1) - 1, device(area.bottom() + 1) - 1));
}

// Read from the backing store itself: the offscreen platform's window grab
// cuts a scaled window's pixels to its logical size.
QImage FormFixture::shownOnScreen(QWidget *widget)
{
    QPaintDevice *device = widget->window()->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        qFatal("the window's backing store is no image");
    QImage shown = static_cast<QImage *>(device)->copy(deviceRect(widget)).convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    return shown;
}

// Only the widget and a little around it are painted, in their places in
// the window: nothing farther off reaches the widget's device pixels, and a
// whole window at a fractional scale takes long to paint, above all under
// the sanitizers and Wine.
QImage FormFixture::paintedAfresh(QWidget *widget)
{
    QWidget *window = widget->window();
    const qreal scale = window->devicePixelRatio();
    const QRect around = areaInWindow(widget).adjusted(-PaintedAround, -PaintedAround, PaintedAround, PaintedAround) & window->rect();
    // One canvas for every painting: a fresh one of the window's size costs
    // its memory pages anew each time, which the sanitizers make slow.
    static QImage painting;
    if (painting.size() != window->size() * scale)
        painting = QImage(window->size() * scale, QImage::Format_RGB32);
    painting.setDevicePixelRatio(scale);
    painting.fill(UnpaintedColour);
    window->render(&painting, around.topLeft(), QRegion(around));
    painting.setDevicePixelRatio(1);
    return painting.copy(deviceRect(widget));
}

QImage FormFixture::asQtStyleDrawsIt(QScrollBar *bar)
{
    QStyle *own = bar->style();
    bar->setStyle(QApplication::style());
    const QImage whole = paintedAfresh(bar);
    bar->setStyle(own);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return whole;
}

int FormFixture::unpaintedPixels(QWidget *widget)
{
    const QImage painting = paintedAfresh(widget);
    int count = 0;
    for (int y = 0; y < painting.height(); ++y)
        for (int x = 0; x < painting.width(); ++x)
            count += (painting.pixel(x, y) & 0xffffff) == (UnpaintedColour & 0xffffff);
    return count;
}

QScreen *FormFixture::screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    qFatal("no screen %s", qPrintable(name));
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
