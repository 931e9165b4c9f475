#include "testmain.h"

#include "formfixture.h"

#include <QScreen>
#include <QWindow>

// The window carried between two screens of different scales, as from a
// laptop to a projector and back: on each it must look as when painted in
// one piece, and no device pixel may be left to nobody.
class TestScreenChange : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void carriedBetweenScales_data();
    void carriedBetweenScales();

private:
    void carryTo(QScreen *screen);
};

namespace {

// Each claims to paint all of itself, which holds on whole device pixels only.
const char *const OpaqueControls[] = {"Panel1", "Panel2", "Panel4", "Image1", "Image3", "ScrollBar1", "Edit1"};

} // namespace

void TestScreenChange::carryTo(QScreen *screen)
{
    form->windowHandle()->setScreen(screen);
    QTRY_COMPARE(form->screen(), screen);
    QTRY_COMPARE(form->devicePixelRatio(), screen->devicePixelRatio());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void TestScreenChange::initTestCase()
{
    loadPictures();
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(screenNamed(QStringLiteral("Laptop"))->devicePixelRatio(), 1.0);
    QCOMPARE(screenNamed(QStringLiteral("Projector"))->devicePixelRatio(), 1.75);
}

void TestScreenChange::carriedBetweenScales_data()
{
    QTest::addColumn<QStringList>("route");
    QTest::newRow("laptop to projector") << QStringList{QStringLiteral("Laptop"), QStringLiteral("Projector")};
    QTest::newRow("there and back") << QStringList{QStringLiteral("Laptop"), QStringLiteral("Projector"), QStringLiteral("Laptop")};
    QTest::newRow("back and forth twice")
        << QStringList{QStringLiteral("Projector"), QStringLiteral("Laptop"), QStringLiteral("Projector"), QStringLiteral("Laptop")};
}

void TestScreenChange::carriedBetweenScales()
{
    QFETCH(QStringList, route);
    form = startForm();
    QScrollBar *scrollBar = child<QScrollBar>("ScrollBar1");
    int p = scrollBar->value();
    for (const QString &name : route) {
        carryTo(screenNamed(name));
        const bool whole = name == QLatin1String("Laptop");
        for (const char *control : OpaqueControls)
            QVERIFY2(child<QWidget>(control)->testAttribute(Qt::WA_OpaquePaintEvent) == whole,
                     qPrintable(QStringLiteral("%1 on the %2").arg(QLatin1String(control), name)));
        QCOMPARE(unpaintedPixels(form.get()), 0);
        for (int step = 0; step < 3; ++step) {
            scrollBar->setValue(++p);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            verifyMarkers(p);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

KELVARO_TEST_MAIN_ON_SCREENS(TestScreenChange, "twoscreens.json", "Laptop=1;Projector=1.75")

#include "tst_screenchange.moc"
