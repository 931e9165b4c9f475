// The magnifier picture against its row layout, tick marks,
// colour course and the depth of the marked lines.

#include "expected.h"
#include "pictureprobe.h"

#include <QtTest>

#include <algorithm>

namespace {

constexpr int kWidth = Expected::MagnifierSize.width();
constexpr int kTickTop = 27;
constexpr int kTickBottom = 58;
constexpr int kSoftEdge = 59;
constexpr int kBandTop = 60;
constexpr int kBandBottom = 260;

// Centre columns of the 21 tick marks (line 8 has two).
constexpr int kMarkColumns[] = {45, 80, 218, 347, 464, 822, 1001, 1316, 1321, 1333, 1422,
                                1482, 1636, 1688, 2027, 2060, 2067, 2280, 2340, 2461, 2754};

// Half the core width: lines 1 and 2 are about 8 and 13 columns broad, line 5
// a dip from 460 to 468; the cores of the others are 2 to 5 columns wide.
int coreHalfWidth(int column)
{
    return column == 45 ? 4 : column == 80 ? 7 : column == 464 ? 4 : 3;
}

} // namespace

class TestMagnifierPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void whiteAboveAndBelow();
    void tickMarks();
    void bandColumnsUniform();
    void colourCourse_data();
    void colourCourse();
    void markedLineDepth_data();
    void markedLineDepth();
    void calciumLinesDarkest();

private:
    double coreToBeside(int column) const;

    QImage m_picture;
    QList<double> m_luminance;
};

void TestMagnifierPicture::initTestCase()
{
    m_picture = PictureProbe::image(QStringLiteral("magnifier.bmp"));
    QCOMPARE(m_picture.size(), Expected::MagnifierSize);
    for (int x = 0; x < kWidth; ++x)
        m_luminance.append(PictureProbe::luminance(PictureProbe::columnMean(m_picture, x, kBandTop, kBandBottom)));
}

void TestMagnifierPicture::whiteAboveAndBelow()
{
    for (int y = 0; y < m_picture.height(); ++y) {
        if (y == kTickTop)
            y = kBandBottom + 1;
        for (int x = 0; x < kWidth; ++x)
            QVERIFY2(PictureProbe::isWhite(m_picture.pixel(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
}

// Three columns wide and black over rows 27 to 58, nothing else above the band.
void TestMagnifierPicture::tickMarks()
{
    QList<bool> isMark(kWidth, false);
    for (int c : kMarkColumns)
        for (int x = c - 1; x <= c + 1; ++x)
            isMark[x] = true;
    for (int y = kTickTop; y <= kTickBottom; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = m_picture.pixel(x, y);
            QVERIFY2(isMark[x] ? PictureProbe::isBlack(c) : PictureProbe::isWhite(c),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// One colour per column over the band's height; row 59 about half white.
void TestMagnifierPicture::bandColumnsUniform()
{
    for (int x = 0; x < kWidth; ++x) {
        const QRgb top = m_picture.pixel(x, kBandTop);
        for (int y = kBandTop + 1; y <= kBandBottom; ++y) {
            const QRgb c = m_picture.pixel(x, y);
            QVERIFY2(std::abs(qRed(c) - qRed(top)) <= 3 && std::abs(qGreen(c) - qGreen(top)) <= 3
                         && std::abs(qBlue(c) - qBlue(top)) <= 3,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
        const QRgb edge = m_picture.pixel(x, kSoftEdge);
        const int band[] = {qRed(top), qGreen(top), qBlue(top)};
        const int soft[] = {qRed(edge), qGreen(edge), qBlue(edge)};
        for (int ch = 0; ch < 3; ++ch)
            QVERIFY2(std::abs(soft[ch] - (band[ch] + 255) / 2.0) <= 8, qPrintable(QStringLiteral("column %1").arg(x)));
    }
}

void TestMagnifierPicture::colourCourse_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    const int table[][4] = {
        {0, 123, 1, 138},    {125, 125, 1, 183},  {250, 83, 2, 183},   {375, 45, 1, 164},
        {500, 14, 1, 177},   {625, 2, 29, 203},   {750, 2, 66, 166},   {875, 1, 122, 191},
        {1000, 1, 146, 160}, {1125, 1, 192, 102}, {1250, 6, 216, 8},   {1375, 40, 203, 6},
        {1500, 59, 164, 3},  {1625, 85, 166, 6},  {1750, 121, 174, 5}, {1875, 150, 168, 3},
        {2000, 202, 190, 1}, {2125, 187, 144, 7}, {2250, 195, 117, 1}, {2375, 196, 77, 2},
        {2500, 184, 37, 1},  {2625, 203, 9, 1},   {2750, 189, 1, 5},   {2875, 200, 1, 2},
        {2999, 197, 1, 1},
    };
    for (const auto &row : table)
        QTest::addRow("%d", row[0]) << row[0] << row[1] << row[2] << row[3];
}

// Measured at the column of median luminance among c - 10 to c + 10, so that
// a dark line does not decide the colour.
void TestMagnifierPicture::colourCourse()
{
    QFETCH(int, column);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QList<int> window;
    for (int x = std::max(0, column - 10); x <= std::min(kWidth - 1, column + 10); ++x)
        window.append(x);
    std::sort(window.begin(), window.end(), [this](int a, int b) { return m_luminance[a] < m_luminance[b]; });
    const int median = window[window.size() / 2];
    const PictureProbe::Colour c = PictureProbe::columnMean(m_picture, median, kBandTop, kBandBottom);
    const int expected[] = {red, green, blue};
    for (int ch = 0; ch < 3; ++ch)
        QVERIFY2(std::abs(c[ch] - expected[ch]) <= 4,
                 qPrintable(QStringLiteral("column %1 channel %2: %3").arg(median).arg(ch).arg(c[ch])));
}

// Luminance at the core (darkest of c - 1 to c + 1) over the median luminance
// of the band beside the line, left and right of its core.
double TestMagnifierPicture::coreToBeside(int column) const
{
    const int halfWidth = coreHalfWidth(column);
    const double core = std::min({m_luminance[column - 1], m_luminance[column], m_luminance[column + 1]});
    QList<double> beside;
    for (int d = halfWidth + 3; d <= halfWidth + 12; ++d)
        for (int x : {column - d, column + d})
            if (x >= 0 && x < kWidth)
                beside.append(m_luminance[x]);
    std::sort(beside.begin(), beside.end());
    return core / beside[beside.size() / 2];
}

void TestMagnifierPicture::markedLineDepth_data()
{
    QTest::addColumn<int>("column");
    for (int c : kMarkColumns)
        QTest::addRow("%d", c) << c;
}

void TestMagnifierPicture::markedLineDepth()
{
    QFETCH(int, column);
    const double ratio = coreToBeside(column);
    QVERIFY2(ratio >= 0.45 && ratio <= 0.92, qPrintable(QString::number(ratio)));
}

void TestMagnifierPicture::calciumLinesDarkest()
{
    const double deepest = std::max(coreToBeside(45), coreToBeside(80));
    for (int c : kMarkColumns)
        if (c != 45 && c != 80)
            QVERIFY2(coreToBeside(c) > deepest, qPrintable(QString::number(c)));
}

QTEST_GUILESS_MAIN(TestMagnifierPicture)
#include "tst_magnifierpicture.moc"
