// The overview picture: the reduced solar band with its marks,
// numbers and caption, and the mercury comparison spectrum with its labels.

#include "expected.h"
#include "pictureprobe.h"

#include <QLineF>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = Expected::OverviewSize.width();
constexpr int kHeight = Expected::OverviewSize.height();
constexpr int kLastBandColumn = 998;
constexpr int kTickTop = 49;
constexpr int kTickBottom = 59;
constexpr int kSolarTop = 60;
constexpr int kSolarBottom = 127;
constexpr int kGapTop = 128;
constexpr int kGapBottom = 137;
constexpr int kMercuryTop = 138;
constexpr int kMercuryBottom = 208;
constexpr int kLabelAreaTop = 209;

constexpr int kMagnifierMarks[] = {45, 80, 218, 347, 464, 822, 1001, 1316, 1321, 1333, 1422,
                                   1482, 1636, 1688, 2027, 2060, 2067, 2280, 2340, 2461, 2754};

struct Box
{
    int first;
    int last;
    int top;
    int bottom;
    bool contains(int x, int y) const { return x >= first && x <= last && y >= top && y <= bottom; }
};

// Numbers 1 to 20: digits from the top row to the baseline.
constexpr Box kNumberBoxes[] = {
    {10, 15, 33, 43},  {26, 33, 33, 43},  {69, 76, 33, 43},   {111, 119, 33, 43}, {151, 158, 33, 43},
    {269, 276, 33, 43}, {334, 341, 33, 43}, {434, 441, 33, 43}, {446, 453, 33, 43}, {465, 482, 33, 43},
    {489, 504, 33, 43}, {533, 550, 33, 43}, {561, 578, 33, 43}, {655, 673, 33, 43}, {670, 687, 16, 26},
    {699, 716, 16, 26}, {748, 765, 33, 43}, {777, 794, 33, 43}, {816, 833, 33, 43}, {912, 929, 33, 43},
};
const QLineF kNumberLeaders[] = {QLineF(681, 30, 687, 47), QLineF(706, 30, 691, 48)};

// Wavelength labels: digits from the top row to the baseline; the comma
// reaches two rows lower.
constexpr Box kLabelBoxes[] = {
    {16, 96, 223, 233}, {127, 207, 223, 233}, {504, 584, 223, 233}, {557, 637, 251, 261}, {658, 738, 250, 260},
};
const QLineF kLabelLeaders[] = {
    QLineF(54, 211, 54, 219), QLineF(161, 212, 161, 221), QLineF(540, 211, 540, 219),
    QLineF(640, 214, 608, 244), QLineF(653, 212, 678, 246),
};

constexpr Box kSolarCaption{266, 418, 87, 104};
constexpr Box kMercuryCaption{281, 400, 167, 184};

// Lit columns of the mercury band: lines with their glow, and the weak traces.
constexpr Box kMercuryLit[] = {
    {53, 72, kMercuryTop, kMercuryBottom},   {94, 96, kMercuryTop, kMercuryBottom},
    {108, 110, kMercuryTop, kMercuryBottom}, {132, 135, kMercuryTop, kMercuryBottom},
    {151, 171, kMercuryTop, kMercuryBottom}, {528, 549, kMercuryTop, kMercuryBottom},
    {645, 647, kMercuryTop, kMercuryBottom}, {652, 654, kMercuryTop, kMercuryBottom},
};

bool onLine(const QLineF &line, int x, int y)
{
    const QPointF p(x, y);
    const QPointF d = line.p2() - line.p1();
    const double t = std::clamp(QPointF::dotProduct(p - line.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
    const QPointF nearest = line.p1() + t * d;
    return QLineF(p, nearest).length() <= 1.0;
}

QRect inkBounds(const QImage &image, const QRect &area, bool (*isInk)(QRgb))
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestOverviewPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneThirdReduction();
    void darkLinesUnderMarks_data();
    void darkLinesUnderMarks();
    void tickMarks();
    void whiteOutsideTexts();
    void lastColumnWhite();
    void numbers_data();
    void numbers();
    void wavelengthLabels_data();
    void wavelengthLabels();
    void captions_data();
    void captions();
    void mercuryColours_data();
    void mercuryColours();
    void mercuryGreenCore();
    void mercuryTraces_data();
    void mercuryTraces();
    void mercuryBlackElsewhere();
    void calibrationFromMercuryLines();

private:
    double solarLuminance(int x) const;

    QImage m_overview;
    QImage m_magnifier;
};

void TestOverviewPicture::initTestCase()
{
    m_overview = PictureProbe::image(QStringLiteral("overview.bmp"));
    m_magnifier = PictureProbe::image(QStringLiteral("magnifier.bmp"));
    QCOMPARE(m_overview.size(), QSize(kWidth, kHeight));
    QCOMPARE(m_magnifier.size(), Expected::MagnifierSize);
}

double TestOverviewPicture::solarLuminance(int x) const
{
    return PictureProbe::luminance(PictureProbe::columnMean(m_overview, x, kSolarTop + 1, kSolarBottom - 1));
}

// Overview row y, column x: the mean of magnifier rows 3 (y - 40) - 1 to + 1 and
// columns 3x - 1 to 3x + 1, which makes rows 60 and 127 the soft edges.
void TestOverviewPicture::oneThirdReduction()
{
    std::array<QList<int>, 3> differences;
    for (int y = kSolarTop; y <= kSolarBottom; ++y) {
        for (int x = 0; x <= kLastBandColumn; ++x) {
            if (kSolarCaption.contains(x, y))
                continue;
            double sum[3] = {0, 0, 0};
            int count = 0;
            for (int my = 3 * (y - 40) - 1; my <= 3 * (y - 40) + 1; ++my) {
                for (int mx = std::max(0, 3 * x - 1); mx <= 3 * x + 1; ++mx) {
                    const QRgb c = m_magnifier.pixel(mx, my);
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                    ++count;
                }
            }
            const QRgb c = m_overview.pixel(x, y);
            differences[0].append(int(std::lround(std::abs(qRed(c) - sum[0] / count))));
            differences[1].append(int(std::lround(std::abs(qGreen(c) - sum[1] / count))));
            differences[2].append(int(std::lround(std::abs(qBlue(c) - sum[2] / count))));
        }
    }
    for (QList<int> &d : differences) {
        std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
        QVERIFY2(d[d.size() / 2] <= 4, qPrintable(QString::number(d[d.size() / 2])));
    }
    // Soft edges: row 60 mostly band, row 127 mostly white.
    const QRgb top = m_overview.pixel(500, kSolarTop);
    const QRgb bottom = m_overview.pixel(500, kSolarBottom);
    const QRgb band = m_overview.pixel(500, 90);
    QVERIFY(qBlue(top) > qBlue(band) + 10 && qBlue(bottom) > qBlue(top) + 30);
}

void TestOverviewPicture::darkLinesUnderMarks_data()
{
    QTest::addColumn<int>("column");
    for (int c : kMagnifierMarks)
        QTest::addRow("%d", c) << c;
}

// A strong line of the magnifier at column c lies at round(c / 3) or next to it.
void TestOverviewPicture::darkLinesUnderMarks()
{
    QFETCH(int, column);
    const int x = int(std::lround(column / 3.0));
    const double core = std::min({solarLuminance(x - 1), solarLuminance(x), solarLuminance(x + 1)});
    QList<double> around;
    for (int d = 4; d <= 10; ++d)
        around << solarLuminance(x - d) << solarLuminance(x + d);
    std::sort(around.begin(), around.end());
    QVERIFY2(core < 0.95 * around[around.size() / 2], qPrintable(QString::number(core)));
}

// One-pixel marks at the listed columns, rows 49 to 59; a mark shared by two
// columns may be grey in one of them, line 8's pair is four grey columns.
void TestOverviewPicture::tickMarks()
{
    const QList<int> black = {14, 15, 27, 73, 116, 155, 444, 494, 563, 677, 688, 690, 760, 780, 918};
    const QList<QList<int>> shared = {{273, 274}, {334, 335}, {438, 439, 440, 441}, {474, 475}, {545, 546}, {820, 821}};
    QList<int> marked = black;
    for (const QList<int> &columns : shared)
        marked += columns;
    for (int y = kTickTop; y <= kTickBottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = m_overview.pixel(x, y);
            const QString where = QStringLiteral("%1,%2").arg(x).arg(y);
            if (black.contains(x))
                QVERIFY2(PictureProbe::isBlack(c), qPrintable(where));
            else if (marked.contains(x))
                QVERIFY2(qGray(c) < 160 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c), qPrintable(where));
            else
                QVERIFY2(PictureProbe::isWhite(c), qPrintable(where));
        }
    }
    for (const QList<int> &columns : shared) {
        QSet<QRgb> levels;
        for (int x : columns)
            levels.insert(m_overview.pixel(x, kTickTop));
        QVERIFY(levels.size() >= 2);
    }
}

// Above the ticks, in the gap and below the mercury band only the numbers, the
// labels and their leader lines; the leaders are drawn end to end.
void TestOverviewPicture::whiteOutsideTexts()
{
    auto allowed = [](int x, int y) {
        for (const Box &box : kNumberBoxes)
            if (box.contains(x, y))
                return true;
        for (const Box &box : kLabelBoxes)
            if (Box{box.first, box.last, box.top, box.bottom + 2}.contains(x, y))
                return true;
        for (const QLineF &line : kNumberLeaders)
            if (onLine(line, x, y))
                return true;
        for (const QLineF &line : kLabelLeaders)
            if (onLine(line, x, y))
                return true;
        return false;
    };
    for (int y = 0; y < kHeight; ++y) {
        if (y == kTickTop)
            y = kGapTop;
        if (y == kGapBottom + 1)
            y = kLabelAreaTop;
        for (int x = 0; x < kWidth; ++x)
            if (!allowed(x, y))
                QVERIFY2(PictureProbe::isWhite(m_overview.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    for (const auto &leaders : {QList<QLineF>(std::begin(kNumberLeaders), std::end(kNumberLeaders)),
                                QList<QLineF>(std::begin(kLabelLeaders), std::end(kLabelLeaders))}) {
        for (const QLineF &line : leaders) {
            QVERIFY(PictureProbe::isBlack(m_overview.pixel(line.p1().toPoint())));
            QVERIFY(PictureProbe::isBlack(m_overview.pixel(line.p2().toPoint())));
        }
    }
}

// The window never shows column 999; it is white across both bands too.
void TestOverviewPicture::lastColumnWhite()
{
    for (int y = 0; y < kHeight; ++y)
        QVERIFY2(PictureProbe::isWhite(m_overview.pixel(kWidth - 1, y)), qPrintable(QString::number(y)));
    QVERIFY(!PictureProbe::isWhite(m_overview.pixel(kLastBandColumn, 90)));
    QVERIFY(PictureProbe::isBlack(m_overview.pixel(kLastBandColumn, 150)));
}

void TestOverviewPicture::numbers_data()
{
    QTest::addColumn<int>("number");
    for (int n = 1; n <= 20; ++n)
        QTest::addRow("%d", n) << n;
}

// Black, two levels only, 11 rows tall, inside its columns.
void TestOverviewPicture::numbers()
{
    QFETCH(int, number);
    const Box box = kNumberBoxes[number - 1];
    const QRect area(QPoint(box.first, box.top), QPoint(box.last, box.bottom));
    const QRect ink = inkBounds(m_overview, area.adjusted(-1, -3, 1, 3), PictureProbe::isBlack);
    QCOMPARE(ink.top(), box.top);
    QCOMPARE(ink.bottom(), box.bottom);
    QVERIFY2(ink.left() >= box.first && ink.right() <= box.last, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    QVERIFY(ink.width() >= (number < 10 ? 4 : 12));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            QVERIFY(PictureProbe::isBlack(m_overview.pixel(x, y)) || PictureProbe::isWhite(m_overview.pixel(x, y))
                    || onLine(kNumberLeaders[0], x, y) || onLine(kNumberLeaders[1], x, y));
}

void TestOverviewPicture::wavelengthLabels_data()
{
    QTest::addColumn<int>("index");
    const char *labels[] = {"404,66 nm", "435,84 nm", "546,07 nm", "576,96 nm", "579,07 nm"};
    for (int i = 0; i < 5; ++i)
        QTest::newRow(labels[i]) << i;
}

// Black, two levels only, digits 11 rows tall and the comma two rows lower.
void TestOverviewPicture::wavelengthLabels()
{
    QFETCH(int, index);
    const Box box = kLabelBoxes[index];
    const QRect area(QPoint(box.first, box.top), QPoint(box.last, box.bottom + 2));
    // One row of margin above: the vertical leaders end two rows over the digits.
    const QRect ink = inkBounds(m_overview, area.adjusted(-2, -1, 2, 3), PictureProbe::isBlack);
    QCOMPARE(ink.top(), box.top);
    QCOMPARE(ink.bottom(), box.bottom + 2);
    QVERIFY2(ink.left() >= box.first && ink.right() <= box.last, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    QVERIFY(ink.width() >= 50);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            QVERIFY(PictureProbe::isBlack(m_overview.pixel(x, y)) || PictureProbe::isWhite(m_overview.pixel(x, y)));
}

void TestOverviewPicture::captions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("bandTop");
    QTest::addColumn<int>("bandBottom");
    QTest::newRow("solar") << kSolarCaption.first << kSolarCaption.last << kSolarCaption.top
                           << kSolarCaption.bottom << kSolarTop << kSolarBottom;
    QTest::newRow("mercury") << kMercuryCaption.first << kMercuryCaption.last << kMercuryCaption.top
                             << kMercuryCaption.bottom << kMercuryTop << kMercuryBottom;
}

// White letters inside the box, capitals to descenders filling its rows, and
// no other white pixel near it.
void TestOverviewPicture::captions()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, bandTop);
    QFETCH(int, bandBottom);
    // The mercury lines' cores may reach full white in single rows; the caption
    // stands well clear of them.
    const QRect around(QPoint(first - 30, bandTop + 1), QPoint(last + 30, bandBottom - 1));
    const QRect ink = inkBounds(m_overview, around, PictureProbe::isWhite);
    QCOMPARE(ink.top(), top);
    QCOMPARE(ink.bottom(), bottom);
    QVERIFY2(ink.left() >= first && ink.right() <= last, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    QVERIFY(ink.width() >= (last - first) * 2 / 3);
    // Both captions share a horizontal centre near column 341.
    QVERIFY(std::abs((ink.left() + ink.right()) / 2.0 - 341) <= 3);
}

void TestOverviewPicture::mercuryColours_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    const int table[][4] = {
        {54, 232, 130, 251}, {55, 199, 79, 253},  {160, 125, 203, 250}, {161, 248, 253, 252},
        {162, 133, 237, 252}, {538, 3, 254, 5},   {543, 3, 254, 5},     {645, 93, 233, 66},
        {646, 194, 253, 157}, {647, 12, 121, 7},  {652, 151, 190, 54},  {653, 252, 253, 164},
        {654, 96, 138, 13},
    };
    for (const auto &row : table)
        QTest::addRow("%d", row[0]) << row[0] << row[1] << row[2] << row[3];
}

// Means over the band's height; every row of a core is lit.
void TestOverviewPicture::mercuryColours()
{
    QFETCH(int, column);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const PictureProbe::Colour c = PictureProbe::columnMean(m_overview, column, kMercuryTop, kMercuryBottom);
    const int expected[] = {red, green, blue};
    for (int ch = 0; ch < 3; ++ch)
        QVERIFY2(std::abs(c[ch] - expected[ch]) <= 6, qPrintable(QStringLiteral("channel %1: %2").arg(ch).arg(c[ch])));
    for (int y = kMercuryTop; y <= kMercuryBottom; ++y)
        QVERIFY(qGray(m_overview.pixel(column, y)) > 40);
}

// 539 to 542 whitish green, 540 the brightest; 538 and 543 pure green.
void TestOverviewPicture::mercuryGreenCore()
{
    QList<double> luminance;
    for (int x = 539; x <= 542; ++x) {
        const PictureProbe::Colour c = PictureProbe::columnMean(m_overview, x, kMercuryTop, kMercuryBottom);
        QVERIFY2(c[1] >= 245 && c[0] >= 95 && c[0] <= 148 && c[2] >= 95 && c[2] <= 148, qPrintable(QString::number(x)));
        luminance.append(PictureProbe::luminance(c));
    }
    QCOMPARE(std::max_element(luminance.begin(), luminance.end()) - luminance.begin(), 1);
}

void TestOverviewPicture::mercuryTraces_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("94-96") << 94 << 96;
    QTest::newRow("108-110") << 108 << 110;
    QTest::newRow("132-135") << 132 << 135;
}

// Weak blue traces: mean blue about 50 to 100, dark around them.
void TestOverviewPicture::mercuryTraces()
{
    QFETCH(int, first);
    QFETCH(int, last);
    double blue = 0;
    for (int x = first; x <= last; ++x)
        blue += PictureProbe::columnMean(m_overview, x, kMercuryTop, kMercuryBottom)[2];
    blue /= last - first + 1;
    QVERIFY2(blue >= 50 && blue <= 100, qPrintable(QString::number(blue)));
    QVERIFY(PictureProbe::isBlack(m_overview.pixel(first - 1, 170)));
    QVERIFY(PictureProbe::isBlack(m_overview.pixel(last + 1, 170)));
}

void TestOverviewPicture::mercuryBlackElsewhere()
{
    for (int y = kMercuryTop; y <= kMercuryBottom; ++y) {
        for (int x = 0; x <= kLastBandColumn; ++x) {
            const bool lit = std::any_of(std::begin(kMercuryLit), std::end(kMercuryLit),
                                         [x, y](const Box &box) { return box.contains(x, y); });
            if (!lit && !kMercuryCaption.contains(x, y))
                QVERIFY2(PictureProbe::isBlack(m_overview.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// A learner's calibration: the brightest column of each mercury line, times
// three, against the labelled wavelength; the least-squares line is the
// program's calibration (0.097019 x p + 388.9538) to the precision the labels allow.
void TestOverviewPicture::calibrationFromMercuryLines()
{
    struct Line
    {
        int first;
        int last;
        double wavelength;
    };
    const Line lines[] = {{40, 80, 404.66}, {140, 180, 435.84}, {520, 560, 546.07}, {640, 649, 576.96}, {650, 660, 579.07}};
    const int expectedCores[] = {54, 161, 540, 646, 653};
    double sp = 0, sl = 0, spp = 0, spl = 0;
    for (int i = 0; i < 5; ++i) {
        int brightest = lines[i].first;
        double best = -1;
        for (int x = lines[i].first; x <= lines[i].last; ++x) {
            const double l = PictureProbe::luminance(PictureProbe::columnMean(m_overview, x, kMercuryTop, kMercuryBottom));
            if (l > best) {
                best = l;
                brightest = x;
            }
        }
        QCOMPARE(brightest, expectedCores[i]);
        const double p = double(Expected::OverviewDivisor) * brightest;
        const double wavelength = (Expected::WavelengthStepMillionths * p + Expected::FirstWavelengthMillionths) / 1e6;
        QVERIFY(std::abs(wavelength - lines[i].wavelength) < 0.06);
        sp += p;
        sl += lines[i].wavelength;
        spp += p * p;
        spl += p * lines[i].wavelength;
    }
    const double slope = (5 * spl - sp * sl) / (5 * spp - sp * sp);
    const double offset = (sl - slope * sp) / 5;
    QCOMPARE(std::lround(slope * 1e4), 970L);
    QCOMPARE(std::lround(offset * 100), 38895L);
}

QTEST_GUILESS_MAIN(TestOverviewPicture)
#include "tst_overviewpicture.moc"
