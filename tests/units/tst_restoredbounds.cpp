#include "restoredbounds.h"

#include <QTest>

// The window manager's frame extents turned into the window's logical
// pixels, whichever way the manager counts them: the restored frame must
// reach its stored bounds on every desktop and scale.
class TestRestoredBounds : public QObject
{
    Q_OBJECT

private slots:
    void frameExtentsInLogicalPixels_data();
    void frameExtentsInLogicalPixels();
};

using Extents = std::array<quint32, 4>;
using Growth = std::optional<QSize>;
Q_DECLARE_METATYPE(Extents)
Q_DECLARE_METATYPE(Growth)

void TestRestoredBounds::frameExtentsInLogicalPixels_data()
{
    QTest::addColumn<Extents>("extents"); // left, right, top, bottom
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Growth>("frameGrowth");
    QTest::addColumn<QMargins>("expected");

    // openbox counts in X pixels, as the standard asks; its frame window
    // grows by exactly that.
    QTest::newRow("X pixels, scale 1") << Extents{1, 1, 24, 4} << 1.0 << Growth(QSize(2, 28)) << QMargins(1, 24, 1, 4);
    QTest::newRow("X pixels, scale 2") << Extents{2, 2, 48, 8} << 2.0 << Growth(QSize(4, 56)) << QMargins(1, 24, 1, 4);
    QTest::newRow("X pixels, scale 1.5") << Extents{2, 2, 36, 6} << 1.5 << Growth(QSize(4, 42)) << QMargins(1, 24, 1, 4);
    // KWin on Xwayland: a 36-pixel title bar drawn 72 or 54 X pixels tall,
    // but told as 36.
    QTest::newRow("unscaled, scale 2") << Extents{0, 0, 36, 0} << 2.0 << Growth(QSize(0, 72)) << QMargins(0, 36, 0, 0);
    QTest::newRow("unscaled, scale 1.5") << Extents{0, 0, 36, 0} << 1.5 << Growth(QSize(0, 54)) << QMargins(0, 36, 0, 0);
    QTest::newRow("unscaled with borders, scale 1.25")
        << Extents{4, 4, 30, 4} << 1.25 << Growth(QSize(10, 43)) << QMargins(4, 30, 4, 4);
    // A frame window that holds more than the frame (a shadow, say) or no
    // frame window at all: the extents are taken as the standard counts them.
    QTest::newRow("frame window with shadow") << Extents{0, 0, 72, 0} << 2.0 << Growth(QSize(40, 112)) << QMargins(0, 36, 0, 0);
    QTest::newRow("no frame window") << Extents{0, 0, 72, 0} << 2.0 << Growth() << QMargins(0, 36, 0, 0);
    QTest::newRow("no frame") << Extents{0, 0, 0, 0} << 2.0 << Growth(QSize(0, 0)) << QMargins();
}

void TestRestoredBounds::frameExtentsInLogicalPixels()
{
    QFETCH(Extents, extents);
    QFETCH(qreal, ratio);
    QFETCH(Growth, frameGrowth);
    QFETCH(QMargins, expected);
    QCOMPARE(RestoredBounds::toLogical(extents, ratio, frameGrowth), expected);
}

QTEST_GUILESS_MAIN(TestRestoredBounds)
#include "tst_restoredbounds.moc"
