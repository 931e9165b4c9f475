#include "calibration.h"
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

// 0.097019 * p + 388.9538 in millionths of a nanometre, written out by hand.
static QString exactWavelength(int pixel, QChar separator)
{
    const qint64 micro = 388953800 + qint64(97019) * pixel;
    QString fraction = QStringLiteral("%1").arg(micro % 1000000, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = QString::number(micro / 1000000);
    if (!fraction.isEmpty())
        text += separator + fraction;
    return text;
}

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
    for (int p = FormLayout::FirstPixel; p <= FormLayout::LastPixel; ++p) {
        const QString text = Calibration::wavelengthText(p, separator);
        if (text != exactWavelength(p, separator))
            QFAIL(qPrintable(QStringLiteral("p = %1: got %2, want %3")
                                 .arg(p).arg(text, exactWavelength(p, separator))));
    }
    QCOMPARE(Calibration::wavelengthText(1, separator), QStringLiteral("389") + separator + QStringLiteral("050819"));
}

void TestCalibration::overviewColumnIsRoundedThird()
{
    for (int p = FormLayout::FirstPixel; p <= FormLayout::LastPixel; ++p)
        QCOMPARE(FormLayout::overviewColumn(p), (p + 1) / 3);
}

// Every column that shows a marker leads back to a pixel marked in it, away
// from the column's edges, so that a press is never off by one; the columns
// just beyond lead beyond the range.
void TestCalibration::pixelAtOverviewColumnIsMiddleOfItsColumn()
{
    const int first = FormLayout::overviewColumn(FormLayout::FirstPixel);
    const int last = FormLayout::overviewColumn(FormLayout::LastPixel);
    for (int column = first; column <= last; ++column) {
        const int p = FormLayout::pixelAtOverviewColumn(column);
        QVERIFY2(p >= FormLayout::FirstPixel && p <= FormLayout::LastPixel, qPrintable(QString::number(column)));
        QCOMPARE(FormLayout::overviewColumn(p), column);
        for (int neighbour : {p - 1, p + 1})
            if (neighbour >= FormLayout::FirstPixel && neighbour <= FormLayout::LastPixel)
                QCOMPARE(FormLayout::overviewColumn(neighbour), column);
    }
    QVERIFY(FormLayout::pixelAtOverviewColumn(first - 1) < FormLayout::FirstPixel);
    QVERIFY(FormLayout::pixelAtOverviewColumn(last + 1) > FormLayout::LastPixel);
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
