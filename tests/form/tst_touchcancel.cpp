#include "testmain.h"

#include "expectations.h"
#include "formfixture.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <memory>
#include <qpa/qwindowsysteminterface.h>

namespace {

// A row inside the overview's solar band.
constexpr int SolarBandRow = 95;

enum class Input { Mouse, Touch };

} // namespace

// The system may take back a touch at any moment, for instance when a swipe
// from the screen's edge turns out to be meant for the desktop: the program
// then gets a cancel instead of the finger's release.
class TestTouchCancel : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nextTapWorksAtOnce_data();
    void nextTapWorksAtOnce();
    void cancelledDragStaysWhereTheFingerWas();

private:
    void cancelTouch();
    QImage shownPart(QStyle::SubControl part) const;

    // Owned here: Qt Test registers the device but never frees it.
    std::unique_ptr<QPointingDevice> touchScreen;
};

void TestTouchCancel::initTestCase()
{
    loadPictures();
    touchScreen.reset(QTest::createTouchDevice());
}

// As a platform reports it: through Qt's window system interface, which
// also takes back the mouse that Qt made of the touch, and only then to the
// program's event loop.
void TestTouchCancel::cancelTouch()
{
    QWindowSystemInterface::handleTouchCancelEvent(form->windowHandle(), touchScreen.get());
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

// At scale 1, where the scroll bar's pixels are its device pixels.
QImage TestTouchCancel::shownPart(QStyle::SubControl part) const
{
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    return shownOnScreen(scrollBar).copy(subControlRect(scrollBar, part));
}

void TestTouchCancel::nextTapWorksAtOnce_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("step");
    QTest::addColumn<Input>("next");
    for (const auto &[name, next] : {std::pair("touch", Input::Touch), std::pair("mouse", Input::Mouse)}) {
        QTest::addRow("right arrow, then %s", name) << int(QStyle::SC_ScrollBarAddLine) << 1 << next;
        QTest::addRow("left arrow, then %s", name) << int(QStyle::SC_ScrollBarSubLine) << -1 << next;
    }
}

void TestTouchCancel::nextTapWorksAtOnce()
{
    QFETCH(int, part);
    QFETCH(int, step);
    QFETCH(Input, next);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    const QImage raised = shownPart(QStyle::SubControl(part));
    const QPoint place = scrollBar->mapTo(form.get(), subControlCentre(scrollBar, QStyle::SubControl(part)));

    QTest::touchEvent(form.get(), touchScreen.get()).press(0, place);
    QCOMPARE(scrollBar->value(), Expected::StartPixel + step);
    cancelTouch();
    // Whatever the scroll bar did while the finger was down, it is released now.
    const int afterCancel = scrollBar->value();
    QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    QVERIFY(!scrollBar->isSliderDown());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QVERIFY2(shownPart(QStyle::SubControl(part)) == raised, "the part is still drawn pressed");

    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);
    if (next == Input::Touch) {
        QTest::touchEvent(form.get(), touchScreen.get()).press(1, place);
        QTest::touchEvent(form.get(), touchScreen.get()).release(1, place);
    } else {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, place);
    }

    QCOMPARE(changes.count(), 1);
    verifyView(afterCancel + step);
}

void TestTouchCancel::cancelledDragStaysWhereTheFingerWas()
{
    form = startForm();
    auto *paintBox = child<QWidget>("PaintBox1");
    const auto place = [&](int column) { return paintBox->mapTo(form.get(), QPoint(column, SolarBandRow)); };

    QTest::touchEvent(form.get(), touchScreen.get()).press(0, place(200));
    for (int column : {203, 206, 210})
        QTest::touchEvent(form.get(), touchScreen.get()).move(0, place(column));
    cancelTouch();
    verifyView(expectedPositionAtColumn(210));

    QTest::touchEvent(form.get(), touchScreen.get()).press(0, place(50));
    verifyView(expectedPositionAtColumn(50));
    QTest::touchEvent(form.get(), touchScreen.get()).release(0, place(50));
    verifyView(expectedPositionAtColumn(50));
}

KELVARO_TEST_MAIN(TestTouchCancel)
#include "tst_touchcancel.moc"
