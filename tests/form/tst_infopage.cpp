#include "testmain.h"

#include "expected.h"
#include "formfixture.h"

#include "tjpegimage.h"
#include "timage.h"
#include "tscrollbox.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>

class TestInfoPage : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void pictureIsDecodedOnFirstShowOnly();
    void infoAndBackKeepTheView_data();
    void infoAndBackKeepTheView();
    void infoTwiceKeepsThePageShown();
    void pageCoversTheSpectrumView();
    void scrollRangeIsVerticalOnly();
    void scrollPositionSurvivesHiding();
    void smoothSteps_data();
    void smoothSteps();
    void scrolledPageLooksPaintedAfresh_data();
    void scrolledPageLooksPaintedAfresh();
    void barLooksAsTheStyleDrawsIt_data();
    void barLooksAsTheStyleDrawsIt();
    void wheelAndKeysDoNotScroll();
    void focusAfterBackIsOnTheWindow();

private:
    void clickInfo() { QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton); }
    void clickBack() { QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton); }
    QScrollBar *infoBar() const { return child<TScrollBox>("ScrollBox1")->verticalScrollBar(); }
};

void TestInfoPage::initTestCase()
{
    loadPictures();
}

void TestInfoPage::init()
{
    form = startForm();
}

void TestInfoPage::pictureIsDecodedOnFirstShowOnly()
{
    auto *jpeg = dynamic_cast<TJPEGImage *>(child<TImage>("Image2")->picture());
    QVERIFY(jpeg);
    QCOMPARE(jpeg->size(), QSize(800, 970));
    QCOMPARE(jpeg->decodeCount(), 0);
    clickInfo();
    QTRY_COMPARE(jpeg->decodeCount(), 1);
    clickBack();
    clickInfo();
    child<QWidget>("Image2")->repaint();
    QCOMPARE(jpeg->decodeCount(), 1);
}

void TestInfoPage::infoAndBackKeepTheView_data()
{
    QTest::addColumn<int>("p");
    for (int p : {Expected::FirstPixel, Expected::StartPixel, 1316, 2067, Expected::LastPixel})
        QTest::addRow("p = %d", p) << p;
}

void TestInfoPage::infoAndBackKeepTheView()
{
    QFETCH(int, p);
    child<QScrollBar>("ScrollBar1")->setValue(p);
    clickInfo();
    QVERIFY(child<QWidget>("Panel3")->isVisible());
    QCOMPARE(child<QScrollBar>("ScrollBar1")->value(), p);
    clickBack();
    QVERIFY(!child<QWidget>("Panel3")->isVisible());
    verifyView(p);
}

void TestInfoPage::infoTwiceKeepsThePageShown()
{
    clickInfo();
    clickInfo();
    QVERIFY(child<QWidget>("Panel3")->isVisible());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button2"));
}

void TestInfoPage::pageCoversTheSpectrumView()
{
    clickInfo();
    const QRect page = child<QWidget>("Panel3")->geometry();
    QVERIFY(page.contains(child<QWidget>("Panel1")->geometry()));
    QVERIFY(page.contains(child<QWidget>("Panel2")->geometry()));
    // The window painted there shows the page alone. The page grabbed by
    // itself would be painted at another fraction of a device pixel on a
    // scaled screen.
    auto *info = child<QWidget>("Panel3");
    const QImage shown = paintedAfresh(info);
    child<QWidget>("Panel1")->hide();
    child<QWidget>("Panel2")->hide();
    const QString difference = firstDifference(shown, paintedAfresh(info));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestInfoPage::scrollRangeIsVerticalOnly()
{
    clickInfo();
    auto *box = child<TScrollBox>("ScrollBox1");
    QCOMPARE(box->viewport()->height(), 653);
    QCOMPARE(infoBar()->minimum(), 0);
    QCOMPARE(infoBar()->maximum(), 317);
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QCOMPARE(child<QWidget>("Image2")->mapTo(box->viewport(), QPoint(0, 0)), QPoint(24, 0));
}

void TestInfoPage::scrollPositionSurvivesHiding()
{
    clickInfo();
    QCOMPARE(infoBar()->value(), 0);
    infoBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(infoBar()->value(), 317);
    clickBack();
    clickInfo();
    QCOMPARE(infoBar()->value(), 317);
}

void TestInfoPage::smoothSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("part");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("line down") << 0 << int(QStyle::SC_ScrollBarAddLine) << QList<int>{14, 28, 42, 56, 58};
    QTest::newRow("line up") << 317 << int(QStyle::SC_ScrollBarSubLine) << QList<int>{303, 289, 275, 261, 259};
    QTest::newRow("line down near the end") << 300 << int(QStyle::SC_ScrollBarAddLine) << QList<int>{314, 317};
    QTest::newRow("page down") << 0 << int(QStyle::SC_ScrollBarAddPage)
                               << QList<int>{48, 96, 144, 192, 240, 288, 317};
    QTest::newRow("page up") << 317 << int(QStyle::SC_ScrollBarSubPage)
                             << QList<int>{269, 221, 173, 125, 77, 29, 0};
}

void TestInfoPage::smoothSteps()
{
    QFETCH(int, start);
    QFETCH(int, part);
    QFETCH(QList<int>, positions);
    clickInfo();
    QScrollBar *bar = infoBar();
    bar->setValue(start);

    QList<int> seen;
    QList<qint64> times;
    int paintsBetween = 0;
    int stepsWithoutPaint = 0;
    QElapsedTimer clock;
    clock.start();
    connect(bar, &QScrollBar::valueChanged, this, [&](int value) {
        if (!seen.isEmpty() && paintsBetween == 0)
            ++stepsWithoutPaint;
        seen.append(value);
        times.append(clock.elapsed());
        paintsBetween = 0;
    });
    struct PaintCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &paintsBetween;
    child<TScrollBox>("ScrollBox1")->viewport()->installEventFilter(&counter);

    QTest::mouseClick(bar, Qt::LeftButton, {}, subControlCentre(bar, QStyle::SubControl(part)));

    QCOMPARE(seen, positions);
    QCOMPARE(stepsWithoutPaint, 0);
    for (int i = 1; i < times.size(); ++i)
        QVERIFY2(times[i] - times[i - 1] >= 10, "the steps must be at least 10 ms apart");
}

void TestInfoPage::scrolledPageLooksPaintedAfresh_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("line down") << 0 << QList<int>{14, 28, 42, 56, 58};
    QTest::newRow("line up") << 317 << QList<int>{303, 289, 275, 261, 259};
    QTest::newRow("page down") << 0 << QList<int>{48, 96, 144, 192, 240, 288, 317};
    QTest::newRow("page up") << 317 << QList<int>{269, 221, 173, 125, 77, 29, 0};
}

// The box moves its picture by shifting what the window already shows; on
// a fractionally scaled screen a shift by whole logical pixels is no whole
// number of device pixels. After every step of a smooth scroll the box must
// look as when painted afresh.
void TestInfoPage::scrolledPageLooksPaintedAfresh()
{
    QFETCH(int, start);
    QFETCH(QList<int>, positions);
    clickInfo();
    auto *box = child<TScrollBox>("ScrollBox1");
    infoBar()->setValue(start);
    QCoreApplication::processEvents();
    for (int position : positions) {
        infoBar()->setValue(position);
        box->viewport()->repaint();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const QString difference = firstDifference(shownOnScreen(box), paintedAfresh(box));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("at %1: %2").arg(position).arg(difference)));
    }
}

void TestInfoPage::barLooksAsTheStyleDrawsIt_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("top") << 0;
    QTest::newRow("middle") << 150;
    QTest::newRow("end") << 317;
}

// The trough halves of this tall bar are painted piece by piece; together
// the pieces must show what the style paints in one.
void TestInfoPage::barLooksAsTheStyleDrawsIt()
{
    QFETCH(int, position);
    clickInfo();
    infoBar()->setValue(position);
    infoBar()->repaint();
    const QString difference = firstDifference(shownOnScreen(infoBar()), asQtStyleDrawsIt(infoBar()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestInfoPage::wheelAndKeysDoNotScroll()
{
    clickInfo();
    auto *box = child<TScrollBox>("ScrollBox1");
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    for (QWidget *target : {box->viewport(), static_cast<QWidget *>(infoBar())}) {
        const QPointF at(target->width() / 2, target->height() / 2);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        QCOMPARE(infoBar()->value(), 0);
    }
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != box);
        QTest::keyClick(form->windowHandle(), Qt::Key_Down);
    }
    QCOMPARE(infoBar()->value(), 0);
}

void TestInfoPage::focusAfterBackIsOnTheWindow()
{
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    clickInfo();
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button2"));
    clickBack();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.get()));
    QTest::keyClick(form->windowHandle(), Qt::Key_Right);
    QCOMPARE(scrollBar->value(), Expected::StartPixel);
    QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    QTest::keyClick(form->windowHandle(), Qt::Key_Right);
    verifyView(731);
}

KELVARO_TEST_MAIN(TestInfoPage)
#include "tst_infopage.moc"
