#include "testmain.h"

#include "expected.h"
#include "formfixture.h"

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QWheelEvent>

#include <cmath>

// The window maximized on screens smaller than its layout, as a laptop at
// 150 % or a netbook has them: the content scrolls inside the window, every
// part of it can be brought into view with the mouse wheel and then shows
// what a large screen of the same scale shows, picture pixel for logical
// pixel. On a large screen nothing scrolls and the panels stand where the
// layout puts them.
class TestSmallScreen : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void largeScreenKeepsTheLayout_data();
    void largeScreenKeepsTheLayout();
    void everyPartCanBeScrolledIntoView_data();
    void everyPartCanBeScrolledIntoView();
    void markersRepaintExactlyWhenScrolled_data();
    void markersRepaintExactlyWhenScrolled();
    void keysStayWithTheSpectrumScrollBar_data();
    void keysStayWithTheSpectrumScrollBar();
    void tabBringsEachControlIntoView();
    void infoPageWorksScrolled();

private:
    static void addSmallScreens();
    void startMaximizedOn(const QString &screen);
    QRect scrollIntoView(QWidget *part);
    void scrollToEnd();
    QScrollArea *scrollArea() const { return child<QScrollArea>("FormScrollArea"); }
    QPoint scrollOffset() const;

    // What each part shows on a large screen, by whole-number scale.
    QHash<int, QHash<QByteArray, QImage>> reference;
};

namespace {

// The panels with the margins around them: all the window must show.
constexpr QSize LayoutSize = Expected::FormSize;
// The parts at the layout's edges: the overview picture at the top, the
// lower panel with its right edge and the credit label at its bottom, the
// magnifier with its frame. (The spectrum scroll bar's trough is a pattern
// that Qt lines up with the device pixels, so at 200 % it shows in the other
// phase after an odd scroll offset.)
const char *const Parts[] = {"PaintBox1", "Panel2", "Label2", "Panel4"};
const QRgb FormColour = qRgb(89, 89, 89);

} // namespace

void TestSmallScreen::initTestCase()
{
    loadPictures();
    for (const auto &[screen, scale] : {std::pair{"Desk", 1}, std::pair{"DeskHiDpi", 2}}) {
        startMaximizedOn(QLatin1String(screen));
        QCOMPARE(form->devicePixelRatio(), qreal(scale));
        for (const char *part : Parts)
            reference[scale][part] = shownOnScreen(child<QWidget>(part));
    }
}

void TestSmallScreen::startMaximizedOn(const QString &name)
{
    QScreen *screen = screenNamed(name);
    form = std::make_unique<TForm1>();
    form->move(screen->availableGeometry().topLeft());
    form->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->screen(), screen);
    // The offscreen frame's rounding at fractional scales may cost a pixel.
    const QSize available = screen->availableGeometry().size();
    QTRY_VERIFY(std::abs(form->frameGeometry().width() - available.width()) <= 1
                && std::abs(form->frameGeometry().height() - available.height()) <= 1);
    // The scroll area shows or hides its bars in a queued call.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

QPoint TestSmallScreen::scrollOffset() const
{
    return QPoint(scrollArea()->horizontalScrollBar()->value(), scrollArea()->verticalScrollBar()->value());
}

// Moves the window's scroll bars as a user drags their thumbs, just far
// enough that the part's bottom right corner and as much of the part as fits
// are in view. Returns the part's shown rectangle.
QRect TestSmallScreen::scrollIntoView(QWidget *part)
{
    QWidget *viewport = scrollArea()->viewport();
    const QRect inContents(part->mapTo(child<QWidget>("FormContents"), QPoint(0, 0)), part->size());
    const auto drag = [](QScrollBar *bar, int first, int last, int room) {
        const int least = last + 1 - room;
        bar->setValue(last - first < room ? std::clamp(bar->value(), least, first) : least);
    };
    drag(scrollArea()->horizontalScrollBar(), inContents.left(), inContents.right(), viewport->width());
    drag(scrollArea()->verticalScrollBar(), inContents.top(), inContents.bottom(), viewport->height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QRect inView(part->mapTo(viewport, QPoint(0, 0)), part->size());
    return (inView & viewport->rect()).translated(-inView.topLeft());
}

// Wheel notches down and then right, to the end of both bars. Qt passes a
// wheel event up from the control under the mouse only when it came from the
// platform, so here the notches go to the scroll area's viewport directly.
void TestSmallScreen::scrollToEnd()
{
    QWidget *viewport = scrollArea()->viewport();
    QScrollBar *vertical = scrollArea()->verticalScrollBar();
    for (QScrollBar *bar : {vertical, scrollArea()->horizontalScrollBar()})
        while (bar->value() < bar->maximum()) {
            const int before = bar->value();
            const QPointF at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), bar == vertical ? QPoint(0, -120) : QPoint(-120, 0),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QVERIFY2(bar->value() > before, "a wheel notch moved nothing");
        }
}

void TestSmallScreen::largeScreenKeepsTheLayout_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("1920 x 1200") << QStringLiteral("Desk");
    QTest::newRow("3840 x 2400 at 200 %") << QStringLiteral("DeskHiDpi");
}

void TestSmallScreen::largeScreenKeepsTheLayout()
{
    QFETCH(QString, screen);
    startMaximizedOn(screen);
    QVERIFY(!scrollArea()->verticalScrollBar()->isVisible());
    QVERIFY(!scrollArea()->horizontalScrollBar()->isVisible());
    QCOMPARE(child<QWidget>("FormContents")->geometry(), form->rect());
    QCOMPARE(child<QWidget>("Panel1")->mapTo(form.get(), QPoint(0, 0)), QPoint(8, 8));
    QCOMPARE(child<QWidget>("Panel2")->mapTo(form.get(), QPoint(0, 0)), QPoint(8, 344));
    QCOMPARE(child<QWidget>("Panel3")->mapTo(form.get(), QPoint(0, 0)), QPoint(8, 8));
    verifyView(Expected::StartPixel);
    QCOMPARE(unpaintedPixels(form.get()), 0);

    // The margins and whatever lies right of and below the panels show the
    // form's colour, as the form itself painted them.
    const QImage shown = shownOnScreen(form.get());
    const qreal scale = form->devicePixelRatio();
    const int width = form->width();
    const int height = form->height();
    for (const QRect &margin : {QRect(0, 0, width, 8), QRect(0, 337, 1045, 7), QRect(0, 713, width, height - 713),
                                QRect(0, 0, 8, height), QRect(1045, 0, width - 1045, height)}) {
        const QRect device(margin.topLeft() * scale, margin.size() * scale);
        for (int y = device.top(); y <= device.bottom(); ++y)
            for (int x = device.left(); x <= device.right(); ++x)
                if ((shown.pixel(x, y) & 0xffffff) != (FormColour & 0xffffff))
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is %3, not the form's colour")
                                         .arg(x).arg(y).arg(shown.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))));
    }
}

void TestSmallScreen::addSmallScreens()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("tooNarrow");
    QTest::newRow("1920 x 1080 at 150 %") << QStringLiteral("Laptop") << false;
    QTest::newRow("1024 x 600") << QStringLiteral("Netbook") << true;
    QTest::newRow("2048 x 1152 at 200 %") << QStringLiteral("NetbookHiDpi") << true;
    QTest::newRow("1280 x 800 at 125 %") << QStringLiteral("Tablet") << true;
}

void TestSmallScreen::everyPartCanBeScrolledIntoView_data()
{
    addSmallScreens();
}

void TestSmallScreen::everyPartCanBeScrolledIntoView()
{
    QFETCH(QString, screen);
    QFETCH(bool, tooNarrow);
    startMaximizedOn(screen);
    QScrollBar *vertical = scrollArea()->verticalScrollBar();
    QScrollBar *horizontal = scrollArea()->horizontalScrollBar();
    QVERIFY(vertical->isVisible());
    QCOMPARE(horizontal->isVisible(), tooNarrow);
    // The content reaches exactly to the layout's edges, not to the hidden
    // field below them.
    QWidget *viewport = scrollArea()->viewport();
    QCOMPARE(vertical->maximum(), LayoutSize.height() - viewport->height());
    QCOMPARE(horizontal->maximum(), std::max(0, LayoutSize.width() - viewport->width()));

    const qreal scale = form->devicePixelRatio();
    const bool whole = scale == std::floor(scale);
    for (const char *name : Parts) {
        QWidget *part = child<QWidget>(name);
        const QRect shownPart = scrollIntoView(part);
        QCOMPARE(shownPart.bottomRight(), part->rect().bottomRight());
        QCOMPARE(shownPart.size(), part->size().boundedTo(viewport->size()));
        // On a whole-number scale the part shows the same device pixels as
        // on a large screen; on a fractional one, where a logical pixel
        // covers one or two device pixels depending on the offset, it must
        // look as when painted in one piece.
        const QRect device(shownPart.topLeft() * scale, shownPart.size() * scale);
        const QImage shown = whole ? shownOnScreen(part).copy(device) : shownOnScreen(part);
        const QImage expected = whole ? reference[int(scale)][name].copy(device) : paintedAfresh(part);
        const QString difference = firstDifference(shown, expected);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("%1 scrolled by (%2, %3): %4")
                                .arg(QLatin1String(name)).arg(scrollOffset().x()).arg(scrollOffset().y()).arg(difference)));
    }

    // At the end of both bars the layout's bottom right corner, margins
    // included, meets the viewport's, and the window after all those partial
    // repaints looks as when painted in one piece.
    scrollToEnd();
    QWidget *contents = child<QWidget>("FormContents");
    QCOMPARE(contents->size(), LayoutSize.expandedTo(viewport->size()));
    QCOMPARE(contents->mapTo(viewport, contents->rect().bottomRight()), viewport->rect().bottomRight());
    const QString difference = firstDifference(shownOnScreen(form.get()), paintedAfresh(form.get()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSmallScreen::markersRepaintExactlyWhenScrolled_data()
{
    addSmallScreens();
}

// The marker repaints map their rectangles into the window, through the
// scroll offset; they must leave no device pixel behind.
void TestSmallScreen::markersRepaintExactlyWhenScrolled()
{
    QFETCH(QString, screen);
    startMaximizedOn(screen);
    scrollToEnd();
    QVERIFY(scrollOffset().y() > 0);
    QString difference = firstDifference(shownOnScreen(form.get()), paintedAfresh(form.get()));
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("window scrolled to the end: %1").arg(difference)));
    QScrollBar *scrollBar = child<QScrollBar>("ScrollBar1");
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_PageUp}) {
        QTest::keyClick(form->windowHandle(), key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        for (QWidget *widget : {child<QWidget>("PaintBox1"), child<QWidget>("PaintBox2"),
                                static_cast<QWidget *>(scrollBar)}) {
            difference = firstDifference(shownOnScreen(widget), paintedAfresh(widget));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("%1 at p = %2: %3")
                                    .arg(widget->objectName()).arg(scrollBar->value()).arg(difference)));
        }
    }
    QCOMPARE(scrollBar->value(), 731);
}

void TestSmallScreen::keysStayWithTheSpectrumScrollBar_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Right") << int(Qt::Key_Right) << 731;
    QTest::newRow("Down") << int(Qt::Key_Down) << 731;
    QTest::newRow("Left") << int(Qt::Key_Left) << 729;
    QTest::newRow("Up") << int(Qt::Key_Up) << 729;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 740;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 720;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << Expected::LastPixel;
}

// The spectrum scroll bar keeps the focus and its keys with the content
// scrolled halfway, where the window's own bars could move either way.
void TestSmallScreen::keysStayWithTheSpectrumScrollBar()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    startMaximizedOn(QStringLiteral("Netbook"));
    QCOMPARE(scrollArea()->focusPolicy(), Qt::NoFocus);
    QScrollBar *scrollBar = child<QScrollBar>("ScrollBar1");
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    for (QScrollBar *bar : {scrollArea()->verticalScrollBar(), scrollArea()->horizontalScrollBar()})
        bar->setValue(bar->maximum() / 2);
    const QPoint offset = scrollOffset();
    QVERIFY(offset.x() > 0 && offset.y() > 0);

    QTest::keyClick(form->windowHandle(), Qt::Key(key));

    QCOMPARE(scrollBar->value(), expected);
    QCOMPARE(QApplication::focusWidget(), scrollBar);
    QCOMPARE(scrollOffset(), offset);
}

// Tab visits the controls in their old order and never the scrolling
// content; each control it reaches is scrolled into view.
void TestSmallScreen::tabBringsEachControlIntoView()
{
    startMaximizedOn(QStringLiteral("Netbook"));
    const QWidget *viewport = scrollArea()->viewport();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited.append(focused->objectName());
        // A control wider than the viewport shows as much as fits.
        const QRect inView(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
        const QRect fitting = focused->width() > viewport->width() ? inView & viewport->rect() : inView;
        QVERIFY2(!fitting.isEmpty() && viewport->rect().contains(fitting), qPrintable(focused->objectName()));
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("Edit1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
                                   QStringLiteral("ScrollBar1")}));
}

// The info page scrolls with the rest: its "Zurück" button can be reached
// and its own scroll box still scrolls the picture.
void TestSmallScreen::infoPageWorksScrolled()
{
    startMaximizedOn(QStringLiteral("Netbook"));
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    QVERIFY(child<QWidget>("Panel3")->isVisible());
    QScrollBar *infoBar = child<QScrollArea>("ScrollBox1")->verticalScrollBar();
    QTest::mouseClick(infoBar, Qt::LeftButton, {}, subControlCentre(infoBar, QStyle::SC_ScrollBarAddPage));
    QVERIFY(infoBar->value() > 0);
    const int infoPosition = infoBar->value();
    QWidget *back = child<QWidget>("Button1");
    scrollIntoView(back);
    QVERIFY(scrollOffset().y() > 0);
    QCOMPARE(infoBar->value(), infoPosition);
    const QString difference = firstDifference(shownOnScreen(back), paintedAfresh(back));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(!child<QWidget>("Panel3")->isVisible());
}

KELVARO_TEST_MAIN_ON_SCREENS(TestSmallScreen, "smallscreens.json", "Desk=1;DeskHiDpi=2;Laptop=1.5;Netbook=1;NetbookHiDpi=2;Tablet=1.25")

#include "tst_smallscreen.moc"
