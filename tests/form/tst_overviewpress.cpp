#include "testmain.h"

#include "expectations.h"
#include "formfixture.h"

#include "updateview.h"

#include <QPointingDevice>
#include <QSignalSpy>

#include <memory>

namespace {

// Rows of the overview picture inside its two bands.
constexpr int SolarBandRow = 95;
constexpr int MercuryBandRow = 170;
// The rows the overview marker inverts.
constexpr int MarkerTop = Expected::OverviewMarkerTop;
constexpr int MarkerBottom = Expected::OverviewMarkerTop + Expected::OverviewMarkerHeight - 1;

enum class Input { Mouse, Touch };

} // namespace

class TestOverviewPress : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressMovesToColumn_data();
    void pressMovesToColumn();
    void dragFollowsColumnByColumn_data();
    void dragFollowsColumnByColumn();
    void dragBeyondThePictureClamps_data();
    void dragBeyondThePictureClamps();
    void otherButtonsDoNothing();
    void keysStillMoveAfterPress_data();
    void keysStillMoveAfterPress();

private:
    QPoint inWindow(int column, int row) const;
    void press(Input input, int column, int row);
    void move(Input input, int column, int row);
    void release(Input input, int column, int row);
    void verifyPressedView(int column);
    void verifyMarkerColumnInGrab(int column);

    // Owned here: Qt Test registers the device but never frees it.
    std::unique_ptr<QPointingDevice> touchScreen;
    int overviewWidth = 0;
};

void TestOverviewPress::initTestCase()
{
    loadPictures();
    touchScreen.reset(QTest::createTouchDevice());
    form = startForm();
    overviewWidth = child<QWidget>("PaintBox1")->width();
}

// Input goes to the window, which picks the control under the point, as it
// does for the user's mouse and finger.
QPoint TestOverviewPress::inWindow(int column, int row) const
{
    return child<QWidget>("PaintBox1")->mapTo(form.get(), QPoint(column, row));
}

void TestOverviewPress::press(Input input, int column, int row)
{
    if (input == Input::Mouse)
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, inWindow(column, row));
    else
        QTest::touchEvent(form.get(), touchScreen.get()).press(0, inWindow(column, row));
}

void TestOverviewPress::move(Input input, int column, int row)
{
    if (input == Input::Mouse)
        QTest::mouseMove(form->windowHandle(), inWindow(column, row));
    else
        QTest::touchEvent(form.get(), touchScreen.get()).move(0, inWindow(column, row));
}

void TestOverviewPress::release(Input input, int column, int row)
{
    if (input == Input::Mouse)
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, inWindow(column, row));
    else
        QTest::touchEvent(form.get(), touchScreen.get()).release(0, inWindow(column, row));
}

// The view at the position pressed in this column, whose marker stands in
// the column wherever a position's marker can.
void TestOverviewPress::verifyPressedView(int column)
{
    const int p = expectedPositionAtColumn(column);
    if (column >= expectedOverviewColumn(Expected::FirstPixel) && column <= expectedOverviewColumn(Expected::LastPixel))
        QCOMPARE(expectedOverviewColumn(p), column);
    verifyView(p);
}

// The overview as a fresh painting of the window shows it: the picture with
// exactly the marker rows of this column inverted. Each logical pixel is
// read at its centre, which lies in a device pixel showing it at any scale.
void TestOverviewPress::verifyMarkerColumnInGrab(int column)
{
    auto *paintBox = child<QWidget>("PaintBox1");
    const QImage shown = form->grab(QRect(paintBox->mapTo(form.get(), QPoint(0, 0)), paintBox->size())).toImage();
    const QImage picture = child<QWidget>("Image1")->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    QCOMPARE(picture.devicePixelRatio(), scale);
    const auto at = [scale](const QImage &image, int x, int y) {
        return image.pixel(int((x + 0.5) * scale), int((y + 0.5) * scale)) & 0xffffff;
    };
    for (int y = 0; y < paintBox->height(); ++y)
        for (int x = 0; x < paintBox->width(); ++x) {
            const bool marked = x == column && y >= MarkerTop && y <= MarkerBottom;
            const QRgb beneath = at(picture, x, y);
            const QRgb expected = marked ? inverted(beneath) & 0xffffff : beneath;
            if (at(shown, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("overview pixel (%1, %2) is %3, expected %4 (marker column %5)")
                                     .arg(x).arg(y).arg(at(shown, x, y), 6, 16, QLatin1Char('0'))
                                     .arg(expected, 6, 16, QLatin1Char('0')).arg(column)));
        }
}

void TestOverviewPress::pressMovesToColumn_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    const int lastColumn = overviewWidth - 1;
    for (const auto &[inputName, input] : {std::pair("mouse", Input::Mouse), std::pair("touch", Input::Touch)})
        for (const auto &[bandName, row] : {std::pair("sun", SolarBandRow), std::pair("mercury", MercuryBandRow)})
            for (int column : {0, 1, 243, 500, lastColumn - 1, lastColumn})
                QTest::addRow("%s, %s, column %d", inputName, bandName, column) << input << row << column;
}

void TestOverviewPress::pressMovesToColumn()
{
    QFETCH(Input, input);
    QFETCH(int, row);
    QFETCH(int, column);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);
    QVERIFY(expectedPositionAtColumn(column) != scrollBar->value());

    press(input, column, row);
    QCOMPARE(changes.count(), 1);
    release(input, column, row);

    QCOMPARE(changes.count(), 1);
    verifyPressedView(column);
    verifyMarkerColumnInGrab(column);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
}

void TestOverviewPress::dragFollowsColumnByColumn_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("mouse, sun, rightwards") << Input::Mouse << SolarBandRow << 400 << 412;
    QTest::newRow("mouse, mercury, leftwards") << Input::Mouse << MercuryBandRow << 140 << 128;
    QTest::newRow("touch, sun, leftwards") << Input::Touch << SolarBandRow << 812 << 800;
    QTest::newRow("touch, mercury, rightwards") << Input::Touch << MercuryBandRow << 20 << 32;
}

void TestOverviewPress::dragFollowsColumnByColumn()
{
    QFETCH(Input, input);
    QFETCH(int, row);
    QFETCH(int, from);
    QFETCH(int, to);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);

    press(input, from, row);
    verifyPressedView(from);
    const int step = to > from ? 1 : -1;
    for (int column = from + step; column != to + step; column += step) {
        move(input, column, row);
        verifyPressedView(column);
    }
    release(input, to, row);

    QCOMPARE(changes.count(), qAbs(to - from) + 1);
    verifyPressedView(to);
    verifyMarkerColumnInGrab(to);
}

void TestOverviewPress::dragBeyondThePictureClamps_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("end");
    const int width = overviewWidth;
    for (const auto &[inputName, input] : {std::pair("mouse", Input::Mouse), std::pair("touch", Input::Touch)}) {
        QTest::addRow("%s, out on the left", inputName)
            << input << QList<int>{3, 1, 0, -1, -2, -150, -1, 0, 2} << Expected::FirstPixel;
        QTest::addRow("%s, out on the right", inputName)
            << input << QList<int>{width - 3, width - 1, width, width + 1, width + 2, width + 150, width + 1, width - 2}
            << Expected::LastPixel;
    }
}

// Beyond the picture the drag goes on following the mouse sideways, down
// to the first position and up to the last, whose marker lies past the
// picture's right edge.
void TestOverviewPress::dragBeyondThePictureClamps()
{
    QFETCH(Input, input);
    QFETCH(QList<int>, columns);
    QFETCH(int, end);
    form = startForm();
    QList<int> seen;
    press(input, columns.first(), MercuryBandRow);
    seen.append(CurrentPixel);
    verifyPressedView(columns.first());
    for (int column : columns.sliced(1)) {
        move(input, column, MercuryBandRow);
        seen.append(CurrentPixel);
        verifyPressedView(column);
    }
    release(input, columns.last(), MercuryBandRow);
    verifyPressedView(columns.last());
    QVERIFY2(seen.count(end) >= 3, "the drag must stay at the end while it is beyond the picture");
}

void TestOverviewPress::otherButtonsDoNothing()
{
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(form->windowHandle(), button, {}, inWindow(100, SolarBandRow));
        QTest::mouseMove(form->windowHandle(), inWindow(120, SolarBandRow));
        QTest::mouseRelease(form->windowHandle(), button, {}, inWindow(120, SolarBandRow));
    }
    QCOMPARE(changes.count(), 0);
    verifyView(Expected::StartPixel);
}

void TestOverviewPress::keysStillMoveAfterPress_data()
{
    QTest::addColumn<Input>("input");
    QTest::newRow("mouse") << Input::Mouse;
    QTest::newRow("touch") << Input::Touch;
}

void TestOverviewPress::keysStillMoveAfterPress()
{
    QFETCH(Input, input);
    form = startForm();
    const int pressed = expectedPositionAtColumn(300);
    press(input, 300, SolarBandRow);
    release(input, 300, SolarBandRow);
    verifyView(pressed);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("ScrollBar1"));

    QTest::keyClick(form->windowHandle(), Qt::Key_Right);
    verifyView(pressed + 1);
    QTest::keyClick(form->windowHandle(), Qt::Key_Left);
    QTest::keyClick(form->windowHandle(), Qt::Key_Left);
    verifyView(pressed - 1);
}

KELVARO_TEST_MAIN(TestOverviewPress)
#include "tst_overviewpress.moc"
