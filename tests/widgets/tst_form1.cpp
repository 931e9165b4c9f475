#include "testmain.h"

#include "calibration.h"
#include "tbitmap.h"
#include "tform1.h"
#include "updateview.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>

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

// The paint box's rectangle as its parent shows it, paint box included.
QImage composed(QWidget *paintBox)
{
    return paintBox->parentWidget()->grab(paintBox->geometry()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestForm1 : public QObject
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
    void activationRunsOnlyOnce();
    void infoAndBackRestoreTheView();
    void endButtonClosesWindow();

private:
    std::unique_ptr<TForm1> startForm();
    template<class T> T *child(const char *name);
    void verifyView(int p);
    void verifyOverviewMarker(int p);
    void verifyMagnifierMarker(int p);

    std::unique_ptr<TForm1> form;
    QImage overview;
    QImage magnifier;
};

void TestForm1::initTestCase()
{
    overview = picture(QStringLiteral(":/overview.bmp"));
    magnifier = picture(QStringLiteral(":/magnifier.bmp"));
    QCOMPARE(overview.size(), QSize(1000, 279));
    QCOMPARE(magnifier.size(), QSize(3000, 313));
}

std::unique_ptr<TForm1> TestForm1::startForm()
{
    auto f = std::make_unique<TForm1>();
    f->show();
    if (!QTest::qWaitForWindowActive(f.get()))
        qWarning("window never became active");
    return f;
}

template<class T> T *TestForm1::child(const char *name)
{
    T *widget = form->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void TestForm1::verifyOverviewMarker(int p)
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

void TestForm1::verifyMagnifierMarker(int p)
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

void TestForm1::verifyView(int p)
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

void TestForm1::loadingCallsNoChangeHandler()
{
    CurrentPixel = -1;
    TForm1 unshown;
    QCOMPARE(CurrentPixel, -1);
    QVERIFY(unshown.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text().isEmpty());
    QCOMPARE(unshown.findChild<QScrollBar *>(QStringLiteral("ScrollBar1"))->value(), 730);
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
             Calibration::wavelengthText(730, Calibration::decimalSeparatorOf(QLocale::system())));
    verifyView(730);
}

void TestForm1::updateView_data()
{
    QTest::addColumn<int>("p");
    for (int p : {0, 1, 2, 730, 2995, 2996, 2997, 2998, 2999, 3000})
        QTest::addRow("p = %d", p) << p;
}

void TestForm1::updateView()
{
    QFETCH(int, p);
    form = startForm();
    auto *scrollBar = child<QScrollBar>("ScrollBar1");
    scrollBar->setValue(p == 730 ? 0 : 730);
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
    QTest::newRow("Right") << 730 << int(Qt::Key_Right) << 731;
    QTest::newRow("Down") << 730 << int(Qt::Key_Down) << 731;
    QTest::newRow("Left") << 730 << int(Qt::Key_Left) << 729;
    QTest::newRow("Up") << 730 << int(Qt::Key_Up) << 729;
    QTest::newRow("Page Down") << 730 << int(Qt::Key_PageDown) << 740;
    QTest::newRow("Page Up") << 730 << int(Qt::Key_PageUp) << 720;
    QTest::newRow("Home") << 730 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 730 << int(Qt::Key_End) << 3000;
    QTest::newRow("Left at 0") << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("Page Up at 5") << 5 << int(Qt::Key_PageUp) << 0;
    QTest::newRow("Home at 0") << 0 << int(Qt::Key_Home) << 0;
    QTest::newRow("Right at 3000") << 3000 << int(Qt::Key_Right) << 3000;
    QTest::newRow("Page Down at 2995") << 2995 << int(Qt::Key_PageDown) << 3000;
    QTest::newRow("End at 3000") << 3000 << int(Qt::Key_End) << 3000;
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

static QStyleOptionSlider sliderOption(QScrollBar *scrollBar)
{
    QStyleOptionSlider option;
    option.initFrom(scrollBar);
    option.subControls = QStyle::SC_All;
    option.orientation = scrollBar->orientation();
    option.state |= QStyle::State_Horizontal;
    option.minimum = scrollBar->minimum();
    option.maximum = scrollBar->maximum();
    option.sliderPosition = scrollBar->sliderPosition();
    option.sliderValue = scrollBar->value();
    option.singleStep = scrollBar->singleStep();
    option.pageStep = scrollBar->pageStep();
    return option;
}

static QPoint subControlCentre(QScrollBar *scrollBar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = sliderOption(scrollBar);
    return scrollBar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, scrollBar).center();
}

void TestForm1::mouse_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");
    QTest::newRow("right arrow") << 730 << int(QStyle::SC_ScrollBarAddLine) << 731;
    QTest::newRow("left arrow") << 730 << int(QStyle::SC_ScrollBarSubLine) << 729;
    QTest::newRow("trough right of thumb") << 730 << int(QStyle::SC_ScrollBarAddPage) << 740;
    QTest::newRow("trough left of thumb") << 730 << int(QStyle::SC_ScrollBarSubPage) << 720;
    QTest::newRow("left arrow at 0") << 0 << int(QStyle::SC_ScrollBarSubLine) << 0;
    QTest::newRow("right arrow at 3000") << 3000 << int(QStyle::SC_ScrollBarAddLine) << 3000;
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

void TestForm1::activationRunsOnlyOnce()
{
    form = startForm();
    CurrentPixel = -5;
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(CurrentPixel, -5);
}

void TestForm1::infoAndBackRestoreTheView()
{
    form = startForm();
    child<QScrollBar>("ScrollBar1")->setValue(2060);
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(child<QWidget>("Panel3")->isVisible());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button2"));
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(!child<QWidget>("Panel3")->isVisible());
    verifyView(2060);
}

void TestForm1::endButtonClosesWindow()
{
    form = startForm();
    QTest::mouseClick(child<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

KELVARO_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
