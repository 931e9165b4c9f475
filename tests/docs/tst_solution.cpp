#include "calibration.h"
#include "formlayout.h"
#include "infodocument.h"
#include "markedlines.h"
#include "mercuryband.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// A value of the info page's table belongs to a numbered line when it lies
// this close to the line's calibrated wavelength (five pixels); the lines
// with no value that close have no row in the table.
constexpr double AssignReachNm = 0.5;

// The guide gives the calibrated wavelengths to 0,01 nm; over 3000 pixels a
// slope with fewer decimals, or an offset with fewer, would not carry them.
constexpr int SlopeDecimals = 6;
constexpr int OffsetDecimals = 3;
constexpr int WavelengthDecimals = 2;

// A lit column of the mercury band belongs to one of the lamp's five lines,
// not to a faint trace, when its light is at least this share of the
// brightest column's.
constexpr double LineShareOfBrightest = 0.5;

const QString NoValue = QStringLiteral("–");

QString readText(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

// A property's string as the form's .ui file sets it on the named widget.
QString formProperty(const QString &widget, const QString &property)
{
    QXmlStreamReader xml(readText(KELVARO_FORM_UI));
    QStringList widgets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            widgets.append(xml.attributes().value(QLatin1String("name")).toString());
        else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            widgets.removeLast();
        else if (xml.isStartElement() && xml.name() == QLatin1String("property") && !widgets.isEmpty()
                 && widgets.constLast() == widget && xml.attributes().value(QLatin1String("name")) == property) {
            xml.readNextStartElement();
            return xml.readElementText();
        }
    }
    qFatal("No property %s of %s in the form", qPrintable(property), qPrintable(widget));
}

QString decimalText(long double value, int decimals)
{
    return QString::number(static_cast<double>(value), 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

double decimalValue(const QString &text)
{
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// The numbers with a decimal comma in a text, in their order.
QStringList decimals(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("\\d+,\\d+"));
    QStringList result;
    for (auto it = number.globalMatch(text); it.hasNext();)
        result.append(it.next().captured());
    return result;
}

QList<int> integers(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("(?<![\\d,])\\d+(?![\\d,])"));
    QList<int> result;
    for (auto it = number.globalMatch(text); it.hasNext();)
        result.append(it.next().captured().toInt());
    return result;
}

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1String(" und "));
}

QString joined(const QList<int> &numbers)
{
    QStringList parts;
    for (const int number : numbers)
        parts.append(QString::number(number));
    return joined(parts);
}

// The body rows of the guide's Markdown table whose first header cell is
// the given one, each row's cells trimmed.
QList<QStringList> guideTable(const QString &firstHeader)
{
    const QStringList lines = readText(KELVARO_GUIDE).split(QLatin1Char('\n'));
    const auto cells = [](const QString &line) {
        QStringList result = line.trimmed().split(QLatin1Char('|'));
        result.removeFirst();
        result.removeLast();
        for (QString &cell : result)
            cell = cell.trimmed();
        return result;
    };
    QList<QStringList> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith(QLatin1Char('|')) || cells(lines[i]).value(0) != firstHeader)
            continue;
        for (qsizetype j = i + 2; j < lines.size() && lines[j].trimmed().startsWith(QLatin1Char('|')); ++j)
            rows.append(cells(lines[j]));
        return rows;
    }
    qFatal("No table headed \"%s\" in the guide", qPrintable(firstHeader));
}

const QString MercuryHeader = QStringLiteral("Hg-Linie in nm");
const QString LineHeader = QStringLiteral("Gerade");
const QString SolutionHeader = QStringLiteral("Nr.");

QStringList rowWithFirstCell(const QList<QStringList> &rows, const QString &first)
{
    for (const QStringList &row : rows)
        if (row.value(0) == first)
            return row;
    return {};
}

struct MercuryLine
{
    QString wavelength;   // as the form names it
    int pixel;
};

// The lamp's lines where the overview shows them brightest, at the pixel a
// press there selects, with the wavelengths that the overview's description
// names, both from violet to red.
QList<MercuryLine> mercuryLines()
{
    QImage band(1000, MercuryBand::Bottom + 1, QImage::Format_RGB32);
    band.fill(Qt::black);
    MercuryBand::paint(band, band.width() - 1);
    QList<int> light(band.width(), 0);
    for (int x = 0; x < band.width(); ++x)
        for (int y = MercuryBand::Top; y <= MercuryBand::Bottom; ++y) {
            const QRgb c = band.pixel(x, y);
            light[x] += qRed(c) + qGreen(c) + qBlue(c);
        }
    const int brightest = *std::max_element(light.begin(), light.end());
    QList<int> columns;
    for (int x = 0; x < band.width();) {
        if (light[x] == 0) {
            ++x;
            continue;
        }
        int peak = x;
        for (; x < band.width() && light[x] > 0; ++x)
            if (light[x] > light[peak])
                peak = x;
        if (light[peak] >= LineShareOfBrightest * brightest)
            columns.append(peak);
    }

    static const QRegularExpression named(QStringLiteral("(\\d+,\\d+) nm"));
    QStringList wavelengths;
    for (auto it = named.globalMatch(formProperty(QStringLiteral("Image1"), QStringLiteral("accessibleDescription")));
         it.hasNext();)
        wavelengths.append(it.next().captured(1));
    if (wavelengths.size() != columns.size())
        qFatal("The form names %d mercury lines, the band shows %d", int(wavelengths.size()), int(columns.size()));
    QList<MercuryLine> lines;
    for (qsizetype i = 0; i < columns.size(); ++i)
        lines.append({wavelengths[i], FormLayout::pixelAtOverviewColumn(columns[i])});
    return lines;
}

struct TableValue
{
    QString text;      // as the info page writes it
    QString element;   // the name of its row
};

QList<TableValue> infoTable()
{
    const InfoDocument document =
        InfoDocument::parse(formProperty(QStringLiteral("Image2"), QStringLiteral("documentText")));
    QList<TableValue> values;
    for (const InfoDocument::Row &row : document.rows)
        for (const QString &cell : row.values)
            for (const QString &number : decimals(cell))
                values.append({number, row.name});
    if (values.isEmpty())
        qFatal("The info page's text has no table");
    return values;
}

} // namespace

class TestSolution : public QObject
{
    Q_OBJECT

private slots:
    void mercuryLines_data();
    void mercuryLines();
    void calibrationLine_data();
    void calibrationLine();
    void relationAsTheInfoPageStatesIt();
    void oneRowPerNumberedLine();
    void numberedLines_data();
    void numberedLines();
};

void TestSolution::mercuryLines_data()
{
    QTest::addColumn<QString>("wavelength");
    QTest::addColumn<int>("pixel");
    for (const MercuryLine &line : ::mercuryLines())
        QTest::newRow(qPrintable(line.wavelength)) << line.wavelength << line.pixel;
}

void TestSolution::mercuryLines()
{
    QFETCH(QString, wavelength);
    QFETCH(int, pixel);
    const QList<QStringList> rows = guideTable(MercuryHeader);
    QCOMPARE(rows.size(), ::mercuryLines().size());
    const QStringList row = rowWithFirstCell(rows, wavelength);
    QVERIFY2(row.size() == 3, qPrintable(QStringLiteral("no row for %1 nm in the guide's mercury table").arg(wavelength)));
    QCOMPARE(integers(row[1]), QList<int>{pixel});
    QCOMPARE(decimals(row[2]), QStringList{decimalText(Calibration::wavelength(pixel), WavelengthDecimals)});
}

void TestSolution::calibrationLine_data()
{
    // The least-squares line through the five points, as a pupil's
    // calculator gives it.
    const QList<MercuryLine> lines = ::mercuryLines();
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const MercuryLine &line : lines) {
        const double y = decimalValue(line.wavelength);
        sx += line.pixel;
        sy += y;
        sxx += double(line.pixel) * line.pixel;
        sxy += line.pixel * y;
    }
    const double n = double(lines.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;

    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("offset");
    QTest::newRow("regression") << QStringLiteral("Ausgleichsgerade") << slope << offset;
    QTest::newRow("info page") << QStringLiteral("Info-Seite") << double(Calibration::Slope) << double(Calibration::Offset);
}

void TestSolution::calibrationLine()
{
    QFETCH(QString, name);
    QFETCH(double, slope);
    QFETCH(double, offset);
    const QList<QStringList> rows = guideTable(LineHeader);
    const QStringList row = rowWithFirstCell(rows, name);
    QVERIFY2(row.size() == 3, qPrintable(QStringLiteral("no row \"%1\" in the guide's table of lines").arg(name)));
    const struct
    {
        QString cell;
        double value;
        int leastDecimals;
    } stated[] = {{row[1], slope, SlopeDecimals}, {row[2], offset, OffsetDecimals}};
    for (const auto &number : stated) {
        const QStringList found = decimals(number.cell);
        QVERIFY2(found.size() == 1, qPrintable(number.cell));
        const int places = int(found[0].size() - found[0].indexOf(QLatin1Char(',')) - 1);
        QVERIFY2(places >= number.leastDecimals,
                 qPrintable(QStringLiteral("%1: %2 has fewer than %3 decimals").arg(name, found[0]).arg(number.leastDecimals)));
        // Right to its last digit.
        QVERIFY2(std::abs(decimalValue(found[0]) - number.value) <= 0.5 * std::pow(10.0, -places) * (1 + 1e-9),
                 qPrintable(QStringLiteral("%1: the guide has %2, the program gives %3")
                                .arg(name, found[0]).arg(number.value, 0, 'g', 12)));
    }
}

void TestSolution::relationAsTheInfoPageStatesIt()
{
    const QString relation = Calibration::relationText(QLatin1Char(','));
    QVERIFY2(readText(KELVARO_GUIDE).contains(relation), qPrintable(relation));
}

void TestSolution::oneRowPerNumberedLine()
{
    QList<int> numbers;
    for (const MarkedLine &mark : kMarkedLines)
        if (!numbers.contains(mark.number))
            numbers.append(mark.number);
    QList<int> inGuide;
    for (const QStringList &row : guideTable(SolutionHeader))
        inGuide.append(row.value(0).toInt());
    QCOMPARE(inGuide, numbers);
}

void TestSolution::numberedLines_data()
{
    QTest::addColumn<QList<int>>("pixels");
    QTest::addColumn<QStringList>("wavelengths");
    QTest::addColumn<QStringList>("tableValues");
    QTest::addColumn<QString>("element");

    // Under the magnifier's marker stands the picture's column "Pixel" plus
    // this shift, so a mark is under it when "Pixel" is its column less the shift.
    const int markerShift = FormLayout::MagnifierMarker.x() - FormLayout::MagnifierAnchor;
    const QList<TableValue> table = infoTable();
    QMap<int, QList<const MarkedLine *>> byNumber;
    for (const MarkedLine &mark : kMarkedLines)
        byNumber[mark.number].append(&mark);
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        QList<int> pixels;
        QStringList wavelengths, values, elements;
        for (const MarkedLine *mark : it.value()) {
            const int pixel = mark->column - markerShift;
            const long double wavelength = Calibration::wavelength(pixel);
            pixels.append(pixel);
            wavelengths.append(decimalText(wavelength, WavelengthDecimals));
            const auto nearest = std::min_element(table.begin(), table.end(), [wavelength](const TableValue &a, const TableValue &b) {
                return std::abs(decimalValue(a.text) - wavelength) < std::abs(decimalValue(b.text) - wavelength);
            });
            if (std::abs(decimalValue(nearest->text) - wavelength) <= AssignReachNm) {
                values.append(nearest->text);
                if (!elements.contains(nearest->element))
                    elements.append(nearest->element);
            }
        }
        QTest::newRow(qPrintable(QStringLiteral("line %1").arg(it.key())))
            << pixels << wavelengths << values << (elements.isEmpty() ? NoValue : joined(elements));
    }
}

void TestSolution::numberedLines()
{
    QFETCH(QList<int>, pixels);
    QFETCH(QStringList, wavelengths);
    QFETCH(QStringList, tableValues);
    QFETCH(QString, element);
    const QString number = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 1);
    const QStringList row = rowWithFirstCell(guideTable(SolutionHeader), number);
    QVERIFY2(row.size() == 5, qPrintable(QStringLiteral("no row for line %1 in the guide's solution").arg(number)));
    const QString shown = QStringLiteral("line %1 in the guide: | %2 |").arg(number, row.join(QLatin1String(" | ")));

    QVERIFY2(integers(row[1]) == pixels, qPrintable(shown + QStringLiteral(" pixel should be %1").arg(joined(pixels))));
    QVERIFY2(decimals(row[2]) == wavelengths, qPrintable(shown + QStringLiteral(" wavelength should be %1").arg(joined(wavelengths))));
    QVERIFY2(decimals(row[3]) == tableValues,
             qPrintable(shown + QStringLiteral(" table value should be %1").arg(tableValues.isEmpty() ? NoValue : joined(tableValues))));
    if (tableValues.isEmpty())
        QVERIFY2(row[3] == NoValue, qPrintable(shown + QStringLiteral(" table value should be ") + NoValue));
    QVERIFY2(row[4] == element, qPrintable(shown + QStringLiteral(" element should be ") + element));
}

QTEST_GUILESS_MAIN(TestSolution)
#include "tst_solution.moc"
