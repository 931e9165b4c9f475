#include "expected.h"
#include "pagefit.h"

#include <QTest>

#include <algorithm>

// The form in a page: shown whole and as large as the page allows, but
// never beyond the size the browser's zoom gives it.
class TestPageFit : public QObject
{
    Q_OBJECT

private slots:
    void fitsWholeAndFillsOneSide_data();
    void fitsWholeAndFillsOneSide();
    void pageWithoutSizeKeepsScale_data();
    void pageWithoutSizeKeepsScale();
    void coveringPaintsTheLastDevicePixel_data();
    void coveringPaintsTheLastDevicePixel();
};

namespace {

// The form's content with its margins.
constexpr QSize Content = Expected::FormSize;

} // namespace

void TestPageFit::fitsWholeAndFillsOneSide_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("laptop under its browser bar") << QSizeF(1366, 657) << true;
    QTest::newRow("split screen") << QSizeF(800, 500) << true;
    QTest::newRow("tablet upright") << QSizeF(820, 1100) << true;
    QTest::newRow("phone upright") << QSizeF(390, 760) << true;
    QTest::newRow("phone sideways, fractional") << QSizeF(844.5, 390.25) << true;
    QTest::newRow("smallest page") << QSizeF(640, 360) << true;
    QTest::newRow("exactly the content") << QSizeF(Content) << false;
    QTest::newRow("projector") << QSizeF(1920, 950) << false;
    QTest::newRow("wide but low") << QSizeF(3000, 700) << true;
}

void TestPageFit::fitsWholeAndFillsOneSide()
{
    QFETCH(QSizeF, page);
    QFETCH(bool, shrunk);
    const qreal scale = PageFit::scale(page, Content);
    QVERIFY(scale > 0);
    QCOMPARE(scale < 1, shrunk);
    const QSizeF shown = QSizeF(Content) * scale;
    QVERIFY2(shown.width() <= page.width() + 1e-9 && shown.height() <= page.height() + 1e-9,
             qPrintable(QStringLiteral("%1 x %2 does not fit").arg(shown.width()).arg(shown.height())));
    if (shrunk)
        QVERIFY(qFuzzyCompare(shown.width(), page.width()) || qFuzzyCompare(shown.height(), page.height()));
}

void TestPageFit::pageWithoutSizeKeepsScale_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::newRow("hidden") << QSizeF(0, 0);
    QTest::newRow("no height") << QSizeF(800, 0);
    QTest::newRow("invalid") << QSizeF(-1, -1);
}

void TestPageFit::pageWithoutSizeKeepsScale()
{
    QFETCH(QSizeF, page);
    QCOMPARE(PageFit::scale(page, Content), 1.0);
}

void TestPageFit::coveringPaintsTheLastDevicePixel_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("idealCovers");
    QTest::newRow("laptop under its browser bar") << QSize(1366, 657) << 1.0 << true;
    QTest::newRow("tablet upright") << QSize(820, 1100) << 2.0 << true;
    QTest::newRow("tablet upright at 1.5") << QSize(800, 1180) << 1.5 << true;
    QTest::newRow("projector") << QSize(1920, 950) << 1.0 << true;
    QTest::newRow("phone sideways") << QSize(844, 390) << 3.0 << false;
    QTest::newRow("small phone sideways") << QSize(661, 430) << 3.0 << false;
    QTest::newRow("small phone sideways at 2") << QSize(676, 430) << 2.0 << false;
}

// The window's size in its own pixels is the page's divided by the factor,
// rounded as Qt rounds it; a device pixel is painted when its centre lies in
// what the window covers.
void TestPageFit::coveringPaintsTheLastDevicePixel()
{
    QFETCH(QSize, page);
    QFETCH(qreal, ratio);
    QFETCH(bool, idealCovers);
    const qreal ideal = PageFit::scale(QSizeF(page), Content);
    const auto uncovered = [&](qreal scale) {
        qreal most = 0;
        for (const int side : {page.width(), page.height()})
            most = std::max(most, (side - qRound(side / scale) * scale) * ratio);
        return most;
    };
    QCOMPARE(uncovered(ideal) < 0.5, idealCovers);
    const qreal scale = PageFit::covering(ideal, page, ratio);
    QVERIFY2(uncovered(scale) < 0.5, qPrintable(QStringLiteral("%1 device pixels uncovered").arg(uncovered(scale))));
    QVERIFY(scale <= ideal);
    if (idealCovers)
        QCOMPARE(scale, ideal);
    // Smaller by at most a pixel or two of the form's width.
    QVERIFY2(scale >= ideal * (1 - 2.0 / Content.width()), qPrintable(QString::number(ideal / scale)));
}

QTEST_GUILESS_MAIN(TestPageFit)
#include "tst_pagefit.moc"
