#include <QFile>
#include <QImage>
#include <QRect>
#include <QTest>

#include <cstdio>

#include <jpeglib.h>

// Decodes the committed info picture with libjpeg and checks the page layout
// at the rows and columns the info page is designed around. Thresholds leave
// room for the ringing that JPEG coding puts next to sharp text and lines.
class TestInfoPageLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void blankArea_data();
    void blankArea();
    void titleInItsBox();
    void greyRule_data();
    void greyRule();
    void textLine_data();
    void textLine();
    void verticalTableLine_data();
    void verticalTableLine();
    void horizontalTableLine_data();
    void horizontalTableLine();
    void tableCell_data();
    void tableCell();

private:
    int luminance(int x, int y) const { return qGray(m_page.pixel(x, y)); }
    double meanLuminance(const QRect &area) const;
    QRect inkBounds(const QRect &area) const;
    int leftStemHeight(const QRect &area) const;

    QImage m_page;
};

namespace {

constexpr int kInk = 128;          // darker than this is text or a black line
constexpr int kBlank = 235;        // every channel at least this bright is blank paper

// How a text line ends on the right.
enum Ending { Justified, Ragged, Free };

constexpr int kTableLeft = 180;
constexpr int kTableDivider = 447;
constexpr int kTableRight = 626;
constexpr int kTableTop = 251;
constexpr int kTableBottom = 812;

// Rows of the groups between their two-pixel lines and the one-pixel lines
// that separate the values of a group in the right column.
struct Group
{
    const char *name;
    int firstRow;
    int lastRow;
    QList<int> valueLines;
    bool stemCapital;   // the name begins with a letter with a left stem
};

const QList<Group> kGroups = {
    {"hydrogen", 276, 385, {303, 331, 358}, false},
    {"sodium", 388, 442, {415}, true},
    {"magnesium", 445, 527, {472, 500}, true},
    {"calcium", 530, 667, {557, 585, 612, 640}, true},
    {"iron", 670, 751, {697, 725}, true},
    {"nickel", 754, 781, {}, true},
    {"oxygen", 784, 810, {}, false},
};

QImage decode(const QByteArray &jpeg)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);   // a broken file ends the test run with libjpeg's message
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    QImage image(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

} // namespace

void TestInfoPageLayout::initTestCase()
{
    QFile file(QStringLiteral(INFO_JPEG_PATH));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_page = decode(file.readAll());
    QCOMPARE(m_page.size(), QSize(800, 970));
}

double TestInfoPageLayout::meanLuminance(const QRect &area) const
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += luminance(x, y);
    return sum / (double(area.width()) * area.height());
}

QRect TestInfoPageLayout::inkBounds(const QRect &area) const
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (luminance(x, y) < kInk)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The rows of ink in the first two inked columns of the area: the height of
// the first letter's stem when the text begins with a capital like D, E or N.
int TestInfoPageLayout::leftStemHeight(const QRect &area) const
{
    const QRect ink = inkBounds(area);
    return inkBounds(QRect(ink.left(), area.top(), 2, area.height())).height();
}

void TestInfoPageLayout::blankArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("above the title") << QRect(0, 0, 800, 24);
    QTest::newRow("between title and first rule") << QRect(0, 40, 800, 16);
    QTest::newRow("left margin") << QRect(0, 0, 40, 970);
    QTest::newRow("right margin") << QRect(768, 0, 32, 970);
    QTest::newRow("left of the table") << QRect(40, 232, 136, 616);
    QTest::newRow("right of the table") << QRect(632, 232, 136, 616);
    QTest::newRow("between table and second rule") << QRect(40, 816, 728, 32);
    QTest::newRow("below the last rule") << QRect(0, 936, 800, 34);
}

void TestInfoPageLayout::blankArea()
{
    QFETCH(QRect, area);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = m_page.pixel(x, y);
            if (std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < kBlank)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is not white: %3, %4, %5")
                                     .arg(x).arg(y).arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel))));
        }
    }
}

void TestInfoPageLayout::titleInItsBox()
{
    const QRect box(QPoint(244, 24), QPoint(563, 39));
    const QRect ink = inkBounds(QRect(0, 0, 800, 56));
    QVERIFY(!ink.isNull());
    QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("title ink at x %1-%2, rows %3-%4")
                                              .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())));
    // Capitals 12 pixels tall, and the short title centred in the wide box.
    QVERIFY(ink.height() >= 11 && ink.height() <= 13);
    QVERIFY(qAbs((ink.left() + ink.right()) - (box.left() + box.right())) <= 4);
}

void TestInfoPageLayout::greyRule_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("under the title") << 60;
    QTest::newRow("above the footnote") << 854;
    QTest::newRow("under the footnote") << 931;
}

void TestInfoPageLayout::greyRule()
{
    QFETCH(int, row);
    const QRect rule(QPoint(45, row), QPoint(762, row));
    QVERIFY(qAbs(meanLuminance(rule) - 159) <= 8);
    for (int x = rule.left(); x <= rule.right(); ++x)
        QVERIFY2(qAbs(luminance(x, row) - 159) <= 30, qPrintable(QStringLiteral("x %1").arg(x)));
    // One pixel thick, and no longer than from x 45 to 762.
    QVERIFY(meanLuminance(rule.translated(0, -2)) > 240);
    QVERIFY(meanLuminance(rule.translated(0, 2)) > 240);
    QVERIFY(luminance(42, row) > 235);
    QVERIFY(luminance(765, row) > 235);
}

void TestInfoPageLayout::textLine_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("capHeight");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("capitalFirst");   // begins with a letter with a left stem

    // The paragraph's lines 1-5 are justified to x 757; line 6 ends the
    // paragraph ragged and line 7 leads into the table.
    QTest::newRow("paragraph line 1") << 69 << 12 << int(Justified) << true;
    QTest::newRow("paragraph line 2") << 94 << 12 << int(Justified) << false;
    QTest::newRow("paragraph line 3") << 117 << 12 << int(Justified) << false;
    QTest::newRow("paragraph line 4") << 140 << 12 << int(Justified) << false;
    QTest::newRow("paragraph line 5") << 164 << 12 << int(Justified) << false;
    QTest::newRow("paragraph line 6") << 187 << 12 << int(Ragged) << false;
    QTest::newRow("paragraph line 7") << 210 << 12 << int(Ragged) << true;
    QTest::newRow("footnote line 1") << 864 << 10 << int(Free) << false;
    QTest::newRow("footnote line 2") << 883 << 10 << int(Free) << true;
    QTest::newRow("footnote line 3") << 903 << 10 << int(Free) << false;
}

void TestInfoPageLayout::textLine()
{
    QFETCH(int, top);
    QFETCH(int, capHeight);
    QFETCH(int, ending);
    QFETCH(bool, capitalFirst);

    const QRect capitals(QPoint(40, top), QPoint(767, top + capHeight - 1));
    const QRect ink = inkBounds(capitals);
    QVERIFY(!ink.isNull());
    // Capitals and ascenders reach the line's top row, and letters its baseline row.
    QCOMPARE(ink.top(), top);
    QCOMPARE(ink.bottom(), top + capHeight - 1);
    if (capitalFirst)
        QCOMPARE(leftStemHeight(capitals.adjusted(0, -3, 0, 3)), capHeight);
    QVERIFY2(ink.left() >= 46 && ink.left() <= 49, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.right() <= 758, qPrintable(QString::number(ink.right())));
    if (ending == Justified)
        QVERIFY2(ink.right() >= 752, qPrintable(QString::number(ink.right())));
    else if (ending == Ragged)
        QVERIFY2(ink.right() < 740, qPrintable(QString::number(ink.right())));
    // Nothing of this or the line above reaches into the gap above the capitals.
    QVERIFY(inkBounds(QRect(QPoint(40, top - 5), QPoint(767, top - 3))).isNull());
}

void TestInfoPageLayout::verticalTableLine_data()
{
    QTest::addColumn<int>("x");
    QTest::newRow("left border") << kTableLeft;
    QTest::newRow("column divider") << kTableDivider;
    QTest::newRow("right border") << kTableRight;
}

void TestInfoPageLayout::verticalTableLine()
{
    QFETCH(int, x);
    for (int y = kTableTop; y <= kTableBottom; ++y)
        QVERIFY2(luminance(x, y) < 100, qPrintable(QStringLiteral("row %1").arg(y)));
    // One pixel wide, from the table's top line to its bottom line.
    const QRect beside(QPoint(x, kTableTop + 3), QPoint(x, kTableBottom - 3));
    QVERIFY(meanLuminance(beside.translated(-2, 0)) > 200);
    QVERIFY(meanLuminance(beside.translated(2, 0)) > 200);
    QVERIFY(luminance(x, kTableTop - 3) > 200);
    QVERIFY(luminance(x, kTableBottom + 3) > 200);
}

void TestInfoPageLayout::horizontalTableLine_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<bool>("fullWidth");

    QTest::newRow("top line") << kTableTop << 1 << true;
    QTest::newRow("under the header") << 275 << 1 << true;
    for (const Group &group : kGroups) {
        for (const int row : group.valueLines)
            QTest::addRow("%s values, row %d", group.name, row) << row << 1 << false;
        QTest::addRow("under %s", group.name) << group.lastRow + 1 << 2 << true;
    }
}

void TestInfoPageLayout::horizontalTableLine()
{
    QFETCH(int, row);
    QFETCH(int, thickness);
    QFETCH(bool, fullWidth);

    // Stretches right of all cell text: the values end before x 600 and the
    // element names before x 330.
    const QRect right(QPoint(600, row), QPoint(620, row));
    const QRect left(QPoint(330, row), QPoint(440, row));
    for (int i = 0; i < thickness; ++i) {
        QVERIFY(meanLuminance(right.translated(0, i)) < 90);
        if (fullWidth)
            QVERIFY(meanLuminance(left.translated(0, i)) < 90);
        else
            QVERIFY(meanLuminance(left.translated(0, i)) > 200);
    }
    QVERIFY(meanLuminance(right.translated(0, -1)) > 170);
    QVERIFY(meanLuminance(right.translated(0, thickness)) > 170);
}

void TestInfoPageLayout::tableCell_data()
{
    QTest::addColumn<QRect>("cell");       // between the cell's lines
    QTest::addColumn<bool>("centred");     // else left-aligned 10 pixels from the left line
    QTest::addColumn<bool>("capitalFirst");

    QTest::newRow("header Element") << QRect(QPoint(181, 252), QPoint(446, 274)) << true << true;
    QTest::newRow("header Wellenlänge") << QRect(QPoint(448, 252), QPoint(625, 274)) << true
                                        << false;
    for (const Group &group : kGroups) {
        QTest::addRow("%s name", group.name)
            << QRect(QPoint(181, group.firstRow), QPoint(446, group.lastRow)) << false
            << group.stemCapital;
        int top = group.firstRow;
        QList<int> bottoms;
        for (const int line : group.valueLines)
            bottoms.append(line - 1);
        bottoms.append(group.lastRow);
        for (qsizetype i = 0; i < bottoms.size(); ++i) {
            QTest::addRow("%s value %d", group.name, int(i + 1))
                << QRect(QPoint(448, top), QPoint(625, bottoms.at(i))) << false << false;
            top = bottoms.at(i) + 2;
        }
    }
}

void TestInfoPageLayout::tableCell()
{
    QFETCH(QRect, cell);
    QFETCH(bool, centred);
    QFETCH(bool, capitalFirst);

    const QRect ink = inkBounds(cell.adjusted(1, 1, -1, -1));
    QVERIFY2(!ink.isNull(), "empty cell");
    if (centred)
        QVERIFY(qAbs((ink.left() + ink.right()) - (cell.left() + cell.right())) <= 4);
    else
        QVERIFY2(ink.left() >= cell.left() + 9 && ink.left() <= cell.left() + 12,
                 qPrintable(QString::number(ink.left())));
    // Text of capital height 12, its capitals centred between the cell's lines;
    // descenders may reach a few rows lower.
    const int capTop = ink.top();
    QVERIFY2(qAbs(2 * capTop + 11 - (cell.top() + cell.bottom())) <= 3,
             qPrintable(QStringLiteral("capitals from row %1").arg(capTop)));
    QVERIFY(ink.bottom() - capTop + 1 >= 12);
    if (capitalFirst)
        QCOMPARE(leftStemHeight(cell.adjusted(1, 1, -1, -1)), 12);
    QVERIFY(ink.bottom() <= cell.bottom() - 2);
}

QTEST_APPLESS_MAIN(TestInfoPageLayout)
#include "tst_infopagelayout.moc"
