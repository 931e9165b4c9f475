#include "testmain.h"

#include "expectations.h"
#include "formfixture.h"

#include "updateview.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

class TestForm1 : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadingCallsNoChangeHandler();
    void startState();
    void updateView_data();
    void updateView();
    void updateTwiceLeavesOneMarker();
    void keys_data();
    void keys();
    void mouse_data();
    void mouse();
    void thumbDragFollowsContinuously();
    void scrollBarShowsItsThumb();
    void firstViewWithoutActivation();
    void activationRunsOnlyOnce();
    void endButtonClosesWindow();

};

void TestForm1::initTestCase()
{
    loadPictures();
}

void TestForm1::loadingCallsNoChangeHandler()
{
    CurrentPixel = -1;
    TForm1 unshown;
    QCOMPARE(CurrentPixel, -1);
    QVERIFY(unshown.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text().isEmpty());
    QCOMPARE(unshown.findChild<QScrollBar *>(QStringLiteral("ScrollBar1"))->value(), Expected::StartPixel);
}

void TestForm1::startState()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    form = startForm();
    QLocale::setDefault(QLocale::system());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("ScrollBar1"));
    QCOMPARE(child<QLineEdit>("Edit2")->text(), QStringLiteral("459,77767"));
    QCOMPARE(child<QWidget>("Image3")->x(), -597);
    QVERIFY(!child<QWidget>("Panel3")->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Kelvaro"));

    // A changed regional setting is taken up by the next update.
    QEvent localeChange(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &localeChange);
    UpdateView();
    QCOMPARE(child<QLineEdit>("Edit2")->text(),
             expectedWavelength(Expected::StartPixel, QLocale::system().decimalPoint().front()));
    verifyView(Expected::StartPixel);
}

void TestForm1::updateView_data()
{
    QTest::addColumn<int>("p");
    for (int p : {Expected::FirstPixel, 1, 2, Expected::StartPixel, 2995, 2996, 2997, 2998, 2999, Expected::LastPixel})
        QTest::addRow("p = %d", p) << p;
}

void TestForm1::updateView()
{
    QFETCH(int, p);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    scrollBar->setValue(p == Expected::StartPixel ? Expected::FirstPixel : Expected::StartPixel);
    scrollBar->setValue(p);
    verifyView(p);
}

void TestForm1::updateTwiceLeavesOneMarker()
{
    form = startForm();
    child<QScrollBar>("ScrollBar1")->setValue(1316);
    UpdateView();
    UpdateView();
    verifyView(1316);
}

void TestForm1::keys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Right") << Expected::StartPixel << int(Qt::Key_Right) << Expected::StartPixel + 1;
    QTest::newRow("Down") << Expected::StartPixel << int(Qt::Key_Down) << Expected::StartPixel + 1;
    QTest::newRow("Left") << Expected::StartPixel << int(Qt::Key_Left) << Expected::StartPixel - 1;
    QTest::newRow("Up") << Expected::StartPixel << int(Qt::Key_Up) << Expected::StartPixel - 1;
    QTest::newRow("Page Down") << Expected::StartPixel << int(Qt::Key_PageDown) << Expected::StartPixel + 10;
    QTest::newRow("Page Up") << Expected::StartPixel << int(Qt::Key_PageUp) << Expected::StartPixel - 10;
    QTest::newRow("Home") << Expected::StartPixel << int(Qt::Key_Home) << Expected::FirstPixel;
    QTest::newRow("End") << Expected::StartPixel << int(Qt::Key_End) << Expected::LastPixel;
    QTest::newRow("Left at 0") << Expected::FirstPixel << int(Qt::Key_Left) << Expected::FirstPixel;
    QTest::newRow("Page Up at 5") << 5 << int(Qt::Key_PageUp) << Expected::FirstPixel;
    QTest::newRow("Home at 0") << Expected::FirstPixel << int(Qt::Key_Home) << Expected::FirstPixel;
    QTest::newRow("Right at 3000") << Expected::LastPixel << int(Qt::Key_Right) << Expected::LastPixel;
    QTest::newRow("Page Down at 2995") << Expected::LastPixel - 5 << int(Qt::Key_PageDown) << Expected::LastPixel;
    QTest::newRow("End at 3000") << Expected::LastPixel << int(Qt::Key_End) << Expected::LastPixel;
}

void TestForm1::keys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    scrollBar->setValue(start);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);
    CurrentPixel = -1;

    QTest::keyClick(form->windowHandle(), Qt::Key(key));

    QCOMPARE(changes.count(), expected == start ? 0 : 1);
    QCOMPARE(scrollBar->value(), expected);
    if (expected == start)
        QCOMPARE(CurrentPixel, -1);
    else
        verifyView(expected);
}

void TestForm1::mouse_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");
    QTest::newRow("right arrow") << Expected::StartPixel << int(QStyle::SC_ScrollBarAddLine) << Expected::StartPixel + 1;
    QTest::newRow("left arrow") << Expected::StartPixel << int(QStyle::SC_ScrollBarSubLine) << Expected::StartPixel - 1;
    QTest::newRow("trough right of thumb") << Expected::StartPixel << int(QStyle::SC_ScrollBarAddPage) << Expected::StartPixel + 10;
    QTest::newRow("trough left of thumb") << Expected::StartPixel << int(QStyle::SC_ScrollBarSubPage) << Expected::StartPixel - 10;
    QTest::newRow("left arrow at 0") << Expected::FirstPixel << int(QStyle::SC_ScrollBarSubLine) << Expected::FirstPixel;
    QTest::newRow("right arrow at 3000") << Expected::LastPixel << int(QStyle::SC_ScrollBarAddLine) << Expected::LastPixel;
}

void TestForm1::mouse()
{
    QFETCH(int, start);
    QFETCH(int, part);
    QFETCH(int, expected);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    scrollBar->setValue(start);
    QSignalSpy changes(scrollBar, &QScrollBar::valueChanged);

    QTest::mouseClick(scrollBar, Qt::LeftButton, {}, subControlCentre(scrollBar, QStyle::SubControl(part)));

    QCOMPARE(changes.count(), expected == start ? 0 : 1);
    verifyView(expected);
}

void TestForm1::thumbDragFollowsContinuously()
{
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    const QPoint thumb = subControlCentre(scrollBar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(scrollBar, Qt::LeftButton, {}, thumb);
    QList<int> seen;
    for (int dx = 40; dx <= 200; dx += 40) {
        QMouseEvent move(QEvent::MouseMove, thumb + QPoint(dx, 0), scrollBar->mapToGlobal(thumb + QPoint(dx, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(scrollBar, &move);
        QCOMPARE(CurrentPixel, scrollBar->value());
        seen.append(CurrentPixel);
    }
    QTest::mouseRelease(scrollBar, Qt::LeftButton, {}, thumb + QPoint(200, 0));
    for (int i = 1; i < seen.size(); ++i)
        QVERIFY2(seen[i] > seen[i - 1], "the view must follow the thumb while it is dragged");
    verifyView(scrollBar->value());
}

// A position change repaints only the thumb's old and new places; the bar
// on screen must still equal a fresh painting of it, also after a resize.
void TestForm1::scrollBarShowsItsThumb()
{
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    const auto verifyBar = [scrollBar](const char *when) {
        const QImage shown = shownOnScreen(scrollBar);
        QVERIFY2(shown == paintedAfresh(scrollBar), when);
    };
    for (int p : {Expected::StartPixel + 1, Expected::StartPixel + 2, Expected::StartPixel + 3, Expected::StartPixel + 10, 1000,
                  Expected::FirstPixel, Expected::LastPixel, Expected::LastPixel - 1})
        scrollBar->setValue(p);
    QCoreApplication::processEvents();
    verifyBar("after moves");
    scrollBar->resize(scrollBar->width() - 300, scrollBar->height());
    QCoreApplication::processEvents();
    for (int p : {10, 1500})
        scrollBar->setValue(p);
    QCoreApplication::processEvents();
    verifyBar("after a resize and moves");
}

namespace {

// Stands for a window manager or compositor that shows a new window but keeps
// it inactive, for instance while the user works in another program.
class ActivationWithheld : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::WindowActivate;
    }
};

} // namespace

void TestForm1::firstViewWithoutActivation()
{
    CurrentPixel = -1;
    form = std::make_unique<TForm1>();
    ActivationWithheld withheld;
    form->installEventFilter(&withheld);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->focusWidget(), child<QWidget>("ScrollBar1"));
    verifyView(Expected::StartPixel);
}

void TestForm1::activationRunsOnlyOnce()
{
    form = std::make_unique<TForm1>();
    ActivationWithheld withheld;
    form->installEventFilter(&withheld);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->removeEventFilter(&withheld);

    // The first activation still runs its handler, once.
    CurrentPixel = -5;
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(CurrentPixel, Expected::StartPixel);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("ScrollBar1"));
    verifyView(Expected::StartPixel);

    CurrentPixel = -5;
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(CurrentPixel, -5);
}

void TestForm1::endButtonClosesWindow()
{
    form = startForm();
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

KELVARO_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
