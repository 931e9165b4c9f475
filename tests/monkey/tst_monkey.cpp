#include "testmain.h"

#include "expected.h"
#include "formfixture.h"

#include "tscrollbox.h"
#include "updateview.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

constexpr int DefaultActions = 20000;
constexpr int LineChange = 1;
constexpr int PageChange = 10;

// The info picture's scroll box: 970 rows of picture in 653 rows of viewport,
// a line is a tenth and a page nine tenths of the viewport.
constexpr int InfoLast = 317;
constexpr int InfoLine = 58;
constexpr int InfoPage = 587;

// Window sizes that keep every control inside the window.
constexpr QSize SmallestWindow(1060, 725);
constexpr QSize LargestWindow(1400, 1100);

// How often each kind of action is chosen among those possible at the
// moment, in parts per thousand. Smooth scrolling of the info picture
// pauses between its steps, so it is kept rare.
constexpr int ArrowKeyWeight = 300;
constexpr int TabWeight = 70;
constexpr int BacktabWeight = 20;
constexpr int SpaceWeight = 30;
constexpr int EnterWeight = 20;
constexpr int InfoWeight = 25;
constexpr int BackWeight = 60;
constexpr int EndWeight = 2;
constexpr int EditClickWeight = 15;
constexpr int PictureClickWeight = 10;
constexpr int ScrollBarClickWeight = 200;
constexpr int ThumbDragWeight = 60;
constexpr int InfoScrollClickWeight = 20;
constexpr int InfoThumbDragWeight = 25;
constexpr int ResizeWeight = 10;
constexpr int MinimizeWeight = 3;
constexpr int LocaleWeight = 15;

const QString Window = QStringLiteral("Form1");

struct RegionalSetting
{
    QLocale locale;
    QChar separator;
};

const QList<RegionalSetting> &regionalSettings()
{
    static const QList<RegionalSetting> settings = {
        {QLocale(QLocale::German, QLocale::Germany), QLatin1Char(',')},
        {QLocale(QLocale::English, QLocale::UnitedStates), QLatin1Char('.')},
        {QLocale(QLocale::French, QLocale::France), QLatin1Char(',')},
        {QLocale(QLocale::German, QLocale::Switzerland), QLatin1Char('.')},
    };
    return settings;
}

// What the user expects of the window, kept apart from the window itself.
struct Expectation
{
    int p = Expected::StartPixel;
    bool infoShown = false;
    int infoPosition = 0;
    QString focus = QStringLiteral("ScrollBar1");
    QChar separatorRead;    // by the window at its creation or last locale change
    QChar separatorShown;   // in force at the last update
    bool minimized = false;

    QStringList tabStops() const
    {
        QStringList stops = {QStringLiteral("ScrollBar1"), QStringLiteral("Edit1"),
                             QStringLiteral("Button2"), QStringLiteral("Button3")};
        if (infoShown)
            stops.append(QStringLiteral("Button1"));
        return stops;
    }

    // With the focus on the window itself, Tab goes to the first stop and
    // Shift+Tab to the last.
    void moveFocus(bool forward)
    {
        const QStringList stops = tabStops();
        const qsizetype at = stops.indexOf(focus);
        if (at < 0)
            focus = forward ? stops.first() : stops.last();
        else
            focus = stops[(at + (forward ? 1 : stops.size() - 1)) % stops.size()];
    }

    void update() { separatorShown = separatorRead; }
    void moveTo(int position)
    {
        position = std::clamp(position, Expected::FirstPixel, Expected::LastPixel);
        if (position != p) {
            p = position;
            update();
        }
    }
};

} // namespace

class TestMonkey : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void randomUse();
    void cleanupTestCase();

private:
    struct Action
    {
        int weight;
        std::function<bool()> possible;
        std::function<void()> run;
    };

    void restart();
    void note(const QString &what);
    void pressKey(Qt::Key key);
    void clickButton(const char *name);
    void buttonClicked(const QString &name);
    void clickScrollBar();
    void dragThumb();
    void clickInfoScrollBar();
    void dragInfoThumb();
    void resizeWindow();
    void minimizeOrRestore();
    void changeLocale();
    void check();
    int bounded(int lowest, int highest) { return lowest + int(random.bounded(quint32(highest - lowest + 1))); }
    QScrollBar *infoBar() const { return child<TScrollBox>("ScrollBox1")->verticalScrollBar(); }

    QRandomGenerator random;
    Expectation expected;
    QChar defaultSeparator;
    QStringList recent;
};

void TestMonkey::initTestCase()
{
    loadPictures();
    QLocale::setDefault(regionalSettings().first().locale);
    defaultSeparator = regionalSettings().first().separator;
}

void TestMonkey::cleanupTestCase()
{
    form.reset();
    QLocale::setDefault(QLocale::system());
}

void TestMonkey::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("infoShown");
    QTest::addColumn<bool>("open");
    QTest::newRow("Return on Info") << QByteArray("Button2") << int(Qt::Key_Return) << true << true;
    QTest::newRow("keypad Enter on Info") << QByteArray("Button2") << int(Qt::Key_Enter) << true << true;
    QTest::newRow("Return on Zur\u00fcck") << QByteArray("Button1") << int(Qt::Key_Return) << false << true;
    QTest::newRow("Return on Ende") << QByteArray("Button3") << int(Qt::Key_Return) << false << false;
}

void TestMonkey::enterPressesTheFocusedButton()
{
    QFETCH(QByteArray, button);
    QFETCH(int, key);
    QFETCH(bool, infoShown);
    QFETCH(bool, open);
    form = startForm();
    if (button == "Button1")
        QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    child<QWidget>(button.constData())->setFocus(Qt::TabFocusReason);

    QTest::keyClick(form->windowHandle(), Qt::Key(key));

    QCOMPARE(child<QWidget>("Panel3")->isVisible(), infoShown);
    QCOMPARE(form->isVisible(), open);
}

// The program started anew: "Ende" closes the window for good.
void TestMonkey::restart()
{
    form = startForm();
    expected = Expectation();
    expected.separatorRead = expected.separatorShown = defaultSeparator;
}

void TestMonkey::note(const QString &what)
{
    recent.append(what);
    if (recent.size() > 12)
        recent.removeFirst();
}

void TestMonkey::randomUse()
{
    bool given = false;
    const uint seedGiven = qEnvironmentVariableIntValue("KELVARO_MONKEY_SEED", &given);
    const quint32 seed = given ? seedGiven : QRandomGenerator::system()->generate();
    // Fewer actions serve where each one is slow, as under the sanitizers.
    bool counted = false;
    const int actionCount = qEnvironmentVariableIntValue("KELVARO_MONKEY_ACTIONS", &counted);
    const int total = counted ? actionCount : DefaultActions;
    qInfo("seed %u (set KELVARO_MONKEY_SEED=%u to repeat this run)", seed, seed);
    random.seed(seed);

    const auto spectrumShown = [this] { return !expected.infoShown && !expected.minimized; };
    const auto infoShown = [this] { return expected.infoShown && !expected.minimized; };
    const auto open = [this] { return !expected.minimized; };
    const QList<Qt::Key> arrowKeys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    const QList<Action> actions = {
        {ArrowKeyWeight, open, [&] { pressKey(arrowKeys[bounded(0, int(arrowKeys.size()) - 1)]); }},
        {TabWeight, open, [this] { pressKey(Qt::Key_Tab); }},
        {BacktabWeight, open, [this] { pressKey(Qt::Key_Backtab); }},
        {SpaceWeight, open, [this] { pressKey(Qt::Key_Space); }},
        {EnterWeight, open, [this] { pressKey(Qt::Key_Return); }},
        {InfoWeight, spectrumShown, [this] { clickButton("Button2"); }},
        {EndWeight, spectrumShown, [this] { clickButton("Button3"); }},
        {BackWeight, infoShown, [this] { clickButton("Button1"); }},
        {EditClickWeight, spectrumShown, [this] {
             note(QStringLiteral("click on the readout"));
             QTest::mouseClick(child<QWidget>("Edit1"), Qt::LeftButton);
             expected.focus = QStringLiteral("Edit1");
         }},
        {PictureClickWeight, spectrumShown, [this] {
             const char *name = random.bounded(2) ? "Image1" : "Shape1";
             note(QStringLiteral("click on %1").arg(QLatin1String(name)));
             auto *picture = child<QWidget>(name);
             QTest::mouseClick(picture, Qt::LeftButton, {},
                               QPoint(bounded(0, picture->width() - 1), bounded(0, picture->height() - 1)));
         }},
        {ScrollBarClickWeight, spectrumShown, [this] { clickScrollBar(); }},
        {ThumbDragWeight, spectrumShown, [this] { dragThumb(); }},
        {InfoScrollClickWeight, infoShown, [this] { clickInfoScrollBar(); }},
        {InfoThumbDragWeight, infoShown, [this] { dragInfoThumb(); }},
        {ResizeWeight, open, [this] { resizeWindow(); }},
        {MinimizeWeight, [] { return true; }, [this] { minimizeOrRestore(); }},
        {LocaleWeight, [] { return true; }, [this] { changeLocale(); }},
    };

    restart();
    check();
    QVERIFY(!QTest::currentTestFailed());
    for (int done = 1; done <= total; ++done) {
        int weights = 0;
        for (const Action &a : actions)
            weights += a.possible() ? a.weight : 0;
        int pick = bounded(0, weights - 1);
        for (const Action &a : actions) {
            if (!a.possible())
                continue;
            if (pick < a.weight) {
                a.run();
                break;
            }
            pick -= a.weight;
        }
        QCoreApplication::processEvents();
        if (!QTest::currentTestFailed())
            check();
        if (QTest::currentTestFailed()) {
            qInfo("failed after action %d of seed %u; the last actions were:\n  %s", done, seed,
                  qPrintable(recent.join(QStringLiteral("\n  "))));
            return;
        }
    }
    qInfo("%d actions done", total);
}

void TestMonkey::pressKey(Qt::Key key)
{
    note(QStringLiteral("key %1 with the focus on %2").arg(QKeySequence(key).toString(), expected.focus));
    const QString focus = expected.focus;
    QTest::keyClick(form->windowHandle(), key);

    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        expected.moveFocus(key == Qt::Key_Tab);
    } else if (focus == QLatin1String("ScrollBar1")) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up: expected.moveTo(expected.p - LineChange); break;
        case Qt::Key_Right:
        case Qt::Key_Down: expected.moveTo(expected.p + LineChange); break;
        case Qt::Key_PageUp: expected.moveTo(expected.p - PageChange); break;
        case Qt::Key_PageDown: expected.moveTo(expected.p + PageChange); break;
        case Qt::Key_Home: expected.moveTo(Expected::FirstPixel); break;
        case Qt::Key_End: expected.moveTo(Expected::LastPixel); break;
        default: break;
        }
    } else if (focus.startsWith(QLatin1String("Button"))) {
        if (key == Qt::Key_Space || key == Qt::Key_Return)
            buttonClicked(focus);
        else if (key == Qt::Key_Left || key == Qt::Key_Up)
            expected.moveFocus(false);
        else if (key == Qt::Key_Right || key == Qt::Key_Down)
            expected.moveFocus(true);
    }
}

void TestMonkey::clickButton(const char *name)
{
    note(QStringLiteral("click on %1").arg(QLatin1String(name)));
    QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    expected.focus = QLatin1String(name);
    buttonClicked(expected.focus);
}

// What a click on a button does, by mouse or by key.
void TestMonkey::buttonClicked(const QString &name)
{
    if (name == QLatin1String("Button2")) {
        expected.infoShown = true;
    } else if (name == QLatin1String("Button1")) {
        expected.infoShown = false;
        expected.focus = Window;
        expected.update();
    } else if (name == QLatin1String("Button3")) {
        QVERIFY2(!form->isVisible(), "\"Ende\" must close the window");
        restart();
    }
}

void TestMonkey::clickScrollBar()
{
    struct Part
    {
        QStyle::SubControl control;
        int change;
        const char *name;
    };
    static const Part parts[] = {
        {QStyle::SC_ScrollBarSubLine, -LineChange, "left arrow"},
        {QStyle::SC_ScrollBarAddLine, LineChange, "right arrow"},
        {QStyle::SC_ScrollBarSubPage, -PageChange, "trough left of the thumb"},
        {QStyle::SC_ScrollBarAddPage, PageChange, "trough right of the thumb"},
    };
    const Part &part = parts[random.bounded(4)];
    auto *bar = child<QScrollBar>("ScrollBar1");
    const QRect area = subControlRect(bar, part.control);
    if (area.isEmpty())
        return;
    note(QStringLiteral("click on the scroll bar's %1 at %2").arg(QLatin1String(part.name)).arg(expected.p));
    QTest::mouseClick(bar, Qt::LeftButton, {}, area.center());
    expected.focus = QStringLiteral("ScrollBar1");
    expected.moveTo(expected.p + part.change);
}

void TestMonkey::dragThumb()
{
    auto *bar = child<QScrollBar>("ScrollBar1");
    const QRect groove = subControlRect(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = subControlRect(bar, QStyle::SC_ScrollBarSlider);
    const QPoint from = thumb.center();
    const int to = bounded(0, bar->width() - 1);
    const int moves = bounded(1, 4);
    note(QStringLiteral("drag the thumb from x %1 to x %2 in %3 moves").arg(from.x()).arg(to).arg(moves));

    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    expected.focus = QStringLiteral("ScrollBar1");
    for (int i = 1; i <= moves; ++i) {
        const QPoint at(from.x() + (to - from.x()) * i / moves, from.y());
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // The view follows the thumb while it moves.
        const int span = groove.width() - thumb.width();
        expected.moveTo(QStyle::sliderValueFromPosition(Expected::FirstPixel, Expected::LastPixel, thumb.left() + at.x() - from.x() - groove.left(), span));
        QCOMPARE(bar->value(), expected.p);
        QCOMPARE(CurrentPixel, expected.p);
        QCOMPARE(child<QLineEdit>("Edit1")->text(), QString::number(expected.p));
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(to, from.y()));
}

void TestMonkey::clickInfoScrollBar()
{
    struct Part
    {
        QStyle::SubControl control;
        int change;
        const char *name;
    };
    static const Part parts[] = {
        {QStyle::SC_ScrollBarSubLine, -InfoLine, "up arrow"},
        {QStyle::SC_ScrollBarAddLine, InfoLine, "down arrow"},
        {QStyle::SC_ScrollBarSubPage, -InfoPage, "trough above the thumb"},
        {QStyle::SC_ScrollBarAddPage, InfoPage, "trough below the thumb"},
    };
    const Part &part = parts[random.bounded(4)];
    QScrollBar *bar = infoBar();
    const QRect area = subControlRect(bar, part.control);
    if (area.isEmpty())
        return;
    note(QStringLiteral("click on the info scroll bar's %1 at %2").arg(QLatin1String(part.name)).arg(expected.infoPosition));
    QTest::mouseClick(bar, Qt::LeftButton, {}, area.center());
    expected.infoPosition = std::clamp(expected.infoPosition + part.change, 0, InfoLast);
}

void TestMonkey::dragInfoThumb()
{
    QScrollBar *bar = infoBar();
    const QRect groove = subControlRect(bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = subControlRect(bar, QStyle::SC_ScrollBarSlider);
    const QPoint from = thumb.center();
    const int to = bounded(0, bar->height() - 1);
    note(QStringLiteral("drag the info thumb from y %1 to y %2").arg(from.y()).arg(to));

    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    const QPoint at(from.x(), to);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    expected.infoPosition = QStyle::sliderValueFromPosition(0, InfoLast, thumb.top() + to - from.y() - groove.top(),
                                                            groove.height() - thumb.height());
}

void TestMonkey::resizeWindow()
{
    const QSize size(bounded(SmallestWindow.width(), LargestWindow.width()),
                     bounded(SmallestWindow.height(), LargestWindow.height()));
    note(QStringLiteral("resize the window to %1x%2").arg(size.width()).arg(size.height()));
    form->resize(size);
}

// A minimized window takes no input until it is restored, as from the task bar.
void TestMonkey::minimizeOrRestore()
{
    if (!expected.minimized) {
        note(QStringLiteral("minimize"));
        form->showMinimized();
        expected.minimized = true;
        return;
    }
    note(QStringLiteral("restore"));
    form->showNormal();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    expected.minimized = false;
}

// The user changes the regional settings while the program runs; the
// system announces it to every window.
void TestMonkey::changeLocale()
{
    const RegionalSetting &setting = regionalSettings()[random.bounded(int(regionalSettings().size()))];
    note(QStringLiteral("regional settings %1").arg(setting.locale.name()));
    QLocale::setDefault(setting.locale);
    defaultSeparator = setting.separator;
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(form.get(), &change);
    expected.separatorRead = setting.separator;
}

void TestMonkey::check()
{
    const int p = expected.p;
    QCOMPARE(Form1, form.get());
    verifyPosition(p, expected.separatorShown);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(child<QWidget>("Panel3")->isVisible(), expected.infoShown);
    QCOMPARE(infoBar()->value(), expected.infoPosition);
    QCOMPARE(form->isMinimized(), expected.minimized);
    QWidget *focus = form->focusWidget();
    QCOMPARE(focus ? focus->objectName() : QString(), expected.focus);
    if (!expected.infoShown)
        verifyMarkers(p);
}

KELVARO_TEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
