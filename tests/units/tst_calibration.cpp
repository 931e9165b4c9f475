#include "calibration.h"
#include "expectations.h"
#include "formlayout.h"

#include <QLocale>
#include <QTest>

class TestCalibration : public QObject
{
    Q_OBJECT

private slots:
    void wavelengthTextIsExactDecimal_data();
    void wavelengthTextIsExactDecimal();
    void overviewColumnIsRoundedThird();
    void pixelAtOverviewColumnIsMiddleOfItsColumn();
    void decimalSeparatorFollowsLocale_data();
    void decimalSeparatorFollowsLocale();
};

void TestCalibration::wavelengthTextIsExactDecimal_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal comma") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestCalibration::wavelengthTextIsExactDecimal()
{
    QFETCH(QLocale, locale);
    const QChar separator = Calibration::decimalSeparatorOf(locale);
    for (int p = Expected::FirstPixel; p <= Expected::LastPixel; ++p) {
        const QString text = Calibration::wavelengthText(p, separator);
        if (text != expectedWavelength(p, separator))
            QFAIL(qPrintable(QStringLiteral("p = %1: got %2, want %3")
                                 .arg(p).arg(text, expectedWavelength(p, separator))));
    }
    QCOMPARE(Calibration::wavelengthText(1, separator), QStringLiteral("389") + separator + QStringLiteral("050819"));
}

void TestCalibration::overviewColumnIsRoundedThird()
{
    for (int p = Expected::FirstPixel; p <= Expected::LastPixel; ++p)
        QCOMPARE(FormLayout::overviewColumn(p), (p + 1) / 3);
}

// Every column that shows a marker leads back to a pixel marked in it, away
// from the column's edges, so that a press is never off by one; the columns
// just beyond lead beyond the range.
void TestCalibration::pixelAtOverviewColumnIsMiddleOfItsColumn()
{
    const int first = expectedOverviewColumn(Expected::FirstPixel);
    const int last = expectedOverviewColumn(Expected::LastPixel);
    for (int column = first; column <= last; ++column) {
        const int p = FormLayout::pixelAtOverviewColumn(column);
        QVERIFY2(p >= Expected::FirstPixel && p <= Expected::LastPixel, qPrintable(QString::number(column)));
        QCOMPARE(expectedOverviewColumn(p), column);
        for (int neighbour : {p - 1, p + 1})
            if (neighbour >= Expected::FirstPixel && neighbour <= Expected::LastPixel)
                QCOMPARE(expectedOverviewColumn(neighbour), column);
    }
    QVERIFY(FormLayout::pixelAtOverviewColumn(first - 1) < Expected::FirstPixel);
    QVERIFY(FormLayout::pixelAtOverviewColumn(last + 1) > Expected::LastPixel);
}

void TestCalibration::decimalSeparatorFollowsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QChar(u',');
    QTest::newRow("Swiss German") << QLocale(QLocale::German, QLocale::Switzerland) << QChar(u'.');
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QChar(u'.');
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QChar(u',');
    QTest::newRow("C") << QLocale::c() << QChar(u'.');
}

void TestCalibration::decimalSeparatorFollowsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QCOMPARE(Calibration::decimalSeparatorOf(locale), separator);
}

QTEST_APPLESS_MAIN(TestCalibration)
#include "tst_calibration.moc"
