#include "testmain.h"

#include "expectations.h"
#include "formfixture.h"

#include "timage.h"
#include "tjpegimage.h"
#include "tscrollbox.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

// The window on a scaled screen (run with QT_SCALE_FACTOR or
// QT_SCREEN_SCALE_FACTORS): what the backing store holds after partial
// repaints must equal a painting of the whole window in one piece, however
// the position was reached. At fractional scales a logical pixel covers one
// or two device pixels, and an inverting marker painted twice over a device
// pixel undoes itself, so a repaint that misses a device pixel leaves a ghost.
class TestScaling : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void samePositionSamePixels_data();
    void samePositionSamePixels();
    void heldPartsRepaintExactly_data();
    void heldPartsRepaintExactly();
    void markerCoversItsDeviceColumns_data();
    void markerCoversItsDeviceColumns();
    void infoPictureIsCrisp();
    void labelsShowTheirWholeText_data();
    void labelsShowTheirWholeText();

private:
    enum Route { Keys, Values, TroughClicks, ArrowClicks, ThumbDrag, Resize, Minimize, InfoAndBack };

    QScrollBar *scrollBar() const { return child<QScrollBar>("ScrollBar1"); }
    void moveBy(Route route, int direction);
    void verifyScreen();

    QImage referenceOverview;
    QImage referenceMagnifier;
    QImage referenceBar;
};

namespace {

constexpr int Target = 737;
constexpr int Steps = 9;
// Logical pixels of room around a label, whole device pixels at every scale
// tested.
constexpr int Room = 4;

} // namespace

void TestScaling::initTestCase()
{
    loadPictures();
    // The target position painted in one piece: the window shown at it.
    form = std::make_unique<TForm1>();
    scrollBar()->setValue(Target);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    referenceOverview = shownOnScreen(child<QWidget>("PaintBox1"));
    referenceMagnifier = shownOnScreen(child<QWidget>("PaintBox2"));
    referenceBar = shownOnScreen(scrollBar());
}

void TestScaling::init()
{
    form = startForm();
}

// The markers, and the scroll bar, whose thumb moves by partial repaints
// too.
void TestScaling::verifyScreen()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QImage bar = shownOnScreen(scrollBar());
    verifyMarkers(scrollBar()->value());
    const QString difference = firstDifference(bar, asQtStyleDrawsIt(scrollBar()));
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("scroll bar at p = %1: %2").arg(scrollBar()->value()).arg(difference)));
}

void TestScaling::moveBy(Route route, int direction)
{
    QScrollBar *bar = scrollBar();
    const bool forward = direction > 0;
    switch (route) {
    case Keys:
        QTest::keyClick(form->windowHandle(), forward ? Qt::Key_Right : Qt::Key_Left);
        break;
    case Values:
        bar->setValue(bar->value() + (forward ? 3 : -3));
        break;
    case TroughClicks:
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          subControlCentre(bar, forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage));
        break;
    case ArrowClicks:
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          subControlCentre(bar, forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine));
        break;
    case ThumbDrag: {
        const QPoint from = subControlCentre(bar, QStyle::SC_ScrollBarSlider);
        const QPoint to = from + QPoint(forward ? 1 : -1, 0);
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        break;
    }
    case Resize: {
        // A new size repaints the window as a whole.
        bar->setValue(bar->value() + (forward ? 1 : -1));
        const QSize size = form->size();
        form->resize(size + QSize(1, 1));
        QCoreApplication::processEvents();
        form->resize(size);
        QCoreApplication::processEvents();
        break;
    }
    case Minimize:
        bar->setValue(bar->value() + (forward ? 1 : -1));
        form->showMinimized();
        QCoreApplication::processEvents();
        form->showNormal();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        break;
    case InfoAndBack:
        bar->setValue(bar->value() + (forward ? 1 : -1));
        QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
        break;
    }
}

void TestScaling::samePositionSamePixels_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<bool>("checkEachStep");
    const std::pair<const char *, Route> routes[] = {
        {"arrow keys", Keys},
        {"set values", Values},
        {"trough clicks", TroughClicks},
        {"arrow clicks", ArrowClicks},
        {"thumb drags", ThumbDrag},
        {"window resized", Resize},
        {"minimize and restore", Minimize},
        {"info page and back", InfoAndBack},
    };
    for (const auto &[name, route] : routes) {
        QTest::addRow("%s, each step checked", name) << int(route) << true;
        QTest::addRow("%s, checked back at the start", name) << int(route) << false;
    }
}

// Away from the target and back by one kind of action. Checked after each
// step, each partial repaint must leave what the whole window repainted
// shows; unchecked, the steps' faults add up, and back at the target the
// pixels must still be those of the target painted in one piece.
void TestScaling::samePositionSamePixels()
{
    QFETCH(int, route);
    QFETCH(bool, checkEachStep);
    scrollBar()->setValue(Target);
    for (int direction : {+1, -1}) {
        for (int i = 0; i < Steps; ++i) {
            moveBy(Route(route), direction);
            if (checkEachStep)
                verifyScreen();
            if (QTest::currentTestFailed())
                return;
        }
    }
    scrollBar()->setValue(Target);
    scrollBar()->setFocus();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const std::pair<QWidget *, QImage> areas[] = {
        {child<QWidget>("PaintBox1"), referenceOverview},
        {child<QWidget>("PaintBox2"), referenceMagnifier},
        {scrollBar(), referenceBar},
    };
    for (const auto &[widget, reference] : areas) {
        const QString difference = firstDifference(shownOnScreen(widget), reference);
        QVERIFY2(difference.isEmpty(), qPrintable(widget->objectName() + QStringLiteral(": ") + difference));
    }
}

void TestScaling::heldPartsRepaintExactly_data()
{
    QTest::addColumn<int>("part");
    QTest::newRow("right arrow") << int(QStyle::SC_ScrollBarAddLine);
    QTest::newRow("left arrow") << int(QStyle::SC_ScrollBarSubLine);
    QTest::newRow("trough right of the thumb") << int(QStyle::SC_ScrollBarAddPage);
    QTest::newRow("trough left of the thumb") << int(QStyle::SC_ScrollBarSubPage);
    QTest::newRow("thumb") << int(QStyle::SC_ScrollBarSlider);
}

// A part of the scroll bar held down shows itself pressed while the thumb
// goes on moving, as the mouse button's repeat or the keys move it.
void TestScaling::heldPartsRepaintExactly()
{
    QFETCH(int, part);
    QScrollBar *bar = scrollBar();
    bar->setValue(Target);
    QTest::mousePress(bar, Qt::LeftButton, {}, subControlCentre(bar, QStyle::SubControl(part)));
    verifyScreen();
    for (int step : {1, 1, 1, 1, -1, -1, -1, -1, -1}) {
        bar->setValue(bar->value() + step);
        verifyScreen();
        if (QTest::currentTestFailed())
            break;
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, subControlCentre(bar, QStyle::SubControl(part)));
    verifyScreen();
}

void TestScaling::markerCoversItsDeviceColumns_data()
{
    QTest::addColumn<int>("p");
    // Consecutive overview columns meet every fraction of a device pixel
    // that the scales here give.
    for (int p = 727; p <= 742; p += 3)
        QTest::addRow("p = %d", p) << p;
    QTest::newRow("p = 0") << 0;
    QTest::newRow("p = 2995") << 2995;
}

// Each marker inverts exactly the device pixels that painting its logical
// column in one piece covers, and nothing else.
void TestScaling::markerCoversItsDeviceColumns()
{
    QFETCH(int, p);
    scrollBar()->setValue(p + 1);
    scrollBar()->setValue(p);
    const qreal scale = form->devicePixelRatio();
    const QRect markers[] = {
        QRect(expectedOverviewColumn(p), Expected::OverviewMarkerTop, 1, Expected::OverviewMarkerHeight),
        QRect(Expected::MagnifierAnchor - 1, 0, 1, Expected::MagnifierSize.height())};
    const char *const names[] = {"PaintBox1", "PaintBox2"};
    QImage shown[2];
    for (int i = 0; i < 2; ++i)
        shown[i] = shownOnScreen(child<QWidget>(names[i]));
    for (int i = 0; i < 2; ++i) {
        QWidget *box = child<QWidget>(names[i]);
        box->hide();
        const QImage beneath = paintedAfresh(box);
        box->show();

        // A picture painted in one piece shows on each device pixel the
        // logical pixel under the device pixel's centre.
        const QRect device = deviceRect(box);
        const QRect marker = markers[i].translated(box->mapTo(form.get(), QPoint(0, 0)));
        QImage expected = beneath;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QPointF centre((device.left() + x + 0.5) / scale, (device.top() + y + 0.5) / scale);
                if (centre.x() >= marker.left() && centre.x() < marker.left() + marker.width()
                    && centre.y() >= marker.top() && centre.y() < marker.top() + marker.height()) {
                    expected.setPixel(x, y, inverted(expected.pixel(x, y)));
                }
            }
        const QString difference = firstDifference(shown[i], expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(names[i], difference)));
    }
}

// At a whole-number scale each pixel of the info picture is a square of its
// own colour, nothing smoothed, as the spectrum pictures are (checked with
// the markers).
void TestScaling::infoPictureIsCrisp()
{
    const qreal scale = form->devicePixelRatio();
    if (scale != std::floor(scale))
        QSKIP("a fractional scale has no whole squares");
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    auto *jpeg = dynamic_cast<TJPEGImage *>(child<TImage>("Image2")->picture());
    QVERIFY(jpeg);
    // The page is painted, and its picture decoded, at the next repaint.
    QTRY_COMPARE(jpeg->decodeCount(), 1);
    QWidget *viewport = child<TScrollBox>("ScrollBox1")->viewport();
    const QRect shownPart = child<QWidget>("Image2")->geometry() & viewport->rect();
    const QImage expected = jpeg->decoded().copy(shownPart.translated(-child<QWidget>("Image2")->pos()))
                                .convertToFormat(QImage::Format_RGB32);
    const QImage shown = shownOnScreen(viewport).copy(QRect(shownPart.topLeft() * scale, shownPart.size() * scale));
    const QString difference = firstDifference(
        shown, expected.scaled(expected.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestScaling::labelsShowTheirWholeText_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name : {"Label1", "Label2", "Label3"})
        QTest::newRow(name) << QByteArray(name);
}

// A caption drawn with the screen's font at the scaled size must not be cut
// at the label's edges: given room on every side but the left, where it
// starts, the label shows no text outside its own rectangle.
void TestScaling::labelsShowTheirWholeText()
{
    QFETCH(QByteArray, name);
    auto *label = child<QLabel>(name.constData());
    const qreal scale = label->devicePixelRatio();
    const QRect original = label->geometry();
    label->setGeometry(original.adjusted(0, -Room, Room, Room));
    const QRgb background = label->palette().color(label->backgroundRole()).rgb();
    QImage roomy(label->size() * scale, QImage::Format_RGB32);
    roomy.setDevicePixelRatio(scale);
    roomy.fill(background);
    label->render(&roomy);
    label->setGeometry(original);

    const QRect insideDevice(QPoint(0, qRound(Room * scale)),
                             QPoint(qRound(original.width() * scale) - 1, qRound((Room + original.height()) * scale) - 1));
    int textPixels = 0;
    for (int y = 0; y < roomy.height(); ++y)
        for (int x = 0; x < roomy.width(); ++x) {
            if ((roomy.pixel(x, y) & 0xffffff) == (background & 0xffffff))
                continue;
            QVERIFY2(insideDevice.contains(x, y),
                     qPrintable(QStringLiteral("text outside the label at device pixel (%1, %2)").arg(x).arg(y)));
            ++textPixels;
        }
    QVERIFY(textPixels > 0);
}

KELVARO_TEST_MAIN(TestScaling)
#include "tst_scaling.moc"
