#include "infopage.h"

#include "calibration.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 970;

constexpr int kBodyPixelSize = 17;       // capital height 12 in Liberation Sans
constexpr int kBodyCapHeight = 12;
constexpr int kFootnotePixelSize = 14;   // capital height 10
constexpr int kFootnoteCapHeight = 10;
constexpr int kRaisedOffset = 3;         // lifts the footnote asterisk above the capitals
constexpr int kLoweredOffset = 3;        // drops the 2 of O2 below the baseline

constexpr int kTitleLeft = 244;
constexpr int kTitleRight = 563;
constexpr int kTitleTop = 24;
constexpr int kTitleBottom = 39;

constexpr int kRuleLeft = 45;
constexpr int kRuleRight = 762;
constexpr int kRuleRows[] = {60, 854, 931};
const QColor kRuleGrey(159, 159, 159);

constexpr int kTextLeft = 46;
constexpr int kTextMeasure = 711;        // justified lines end at x 757

constexpr int kTableLeft = 180;
constexpr int kTableDivider = 447;
constexpr int kTableRight = 626;
constexpr int kTableTop = 251;
constexpr int kHeaderLine = 275;
constexpr int kGroupLineHeight = 2;      // between groups and at the bottom
constexpr int kElementLeft = 190;
constexpr int kValueLeft = 457;

struct TextLine
{
    int top;
    bool justified;
    const char *text;
};

// The breaks and the three hyphenations are set by hand, as German hyphenation
// needs. Lines 1-5 are justified to the measure, line 6 ends the paragraph and
// line 7 leads into the table.
const TextLine kParagraph[] = {
    {69, true, "Das Programm zeigt das sichtbare <b>Sonnenspektrum</b><sup>*</sup>, in dem viele "
               "Fraunhoferlinien zu er-"},
    {94, true, "kennen sind. Einige dieser Linien sind besonders gekennzeichnet; sie sollen "
               "chemischen Ele-"},
    {117, true, "menten zugeordnet werden. Dazu ist darunter das Spektrum einer "
                "Quecksilberdampflampe"},
    {140, true, "als <b>Vergleichsspektrum</b> abgebildet. Die Wellenlängen seiner fünf Linien "
                "sind bekannt. Da die"},
    {164, true, "Wellenlängenskala linear ist, lässt sich aus ihnen eine lineare Funktion "
                "ermitteln, die zur ein-"},
    {187, false, "gestellten Pixelnummer die Wellenlänge angibt: die Eichgerade."},
    {210, false, "Die zwanzig gekennzeichneten Fraunhoferlinien gehören zu folgenden Elementen:"},
};

const TextLine kFootnote[] = {
    {864, true, "* Das Sonnenspektrum ist keine Aufnahme, sondern berechnet aus der Tabelle der "
                "Sonnenlinien von C. E. Moore,"},
    {883, true, "M. G. J. Minnaert und J. Houtgast (NBS Monograph 61, 1966; digitalisiert von "
                "A. Pietrow, 2026). Jedem Pixel ist"},
    {903, false, "dabei die Wellenlänge nach der linearen Eichung %1 zugeordnet."},
};

struct TableGroup
{
    const char *element;
    int firstRow;   // rows between the group's two-pixel lines
    int lastRow;
    QList<const char *> values;
    QList<int> valueLines;   // one-pixel lines between the values, right column only
};

const QList<TableGroup> kGroups = {
    {"Wasserstoff (H)", 276, 385,
     {"656,28 (Hα)", "486,13 (Hβ)", "434,05 (Hγ)", "410,17 (Hδ)"}, {303, 331, 358}},
    {"Natrium (Na)", 388, 442, {"589,59", "588,99"}, {415}},
    {"Magnesium (Mg)", 445, 527, {"552,8", "528,80", "517,27und 516,73"}, {472, 500}},
    {"Kalzium (Ca)", 530, 667, {"610,27", "585,70", "422,67", "396,85", "393,37"},
     {557, 585, 612, 640}},
    {"Eisen (Fe)", 670, 751, {"532,80", "527,00", "468,80"}, {697, 725}},
    {"Nickel (Ni)", 754, 781, {"547,69"}, {}},
    {"Sauerstoff (O<sub>2</sub> - Erdatmosphäre)", 784, 810, {"627,66"}, {}},
};

// Top row of capitals of the given height centred in the rows first..last.
int centredCapTop(int firstRow, int lastRow, int capHeight)
{
    return firstRow + (lastRow - firstRow + 1 - capHeight) / 2;
}

} // namespace

InfoPage::InfoPage(const QString &fontFamily)
    : m_family(fontFamily)
{
}

QImage InfoPage::render() const
{
    QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);

    const QList<Run> title = parseRuns(QStringLiteral("<b>Kelvaro</b>"));
    const qreal titleWidth = runsWidth(title, kBodyPixelSize);
    const int titleBaseline = centredCapTop(kTitleTop, kTitleBottom, kBodyCapHeight) + kBodyCapHeight;
    drawRuns(painter, (kTitleLeft + kTitleRight + 1 - titleWidth) / 2, titleBaseline, title,
             kBodyPixelSize);

    for (const int row : kRuleRows)
        painter.fillRect(kRuleLeft, row, kRuleRight - kRuleLeft + 1, 1, kRuleGrey);

    for (const TextLine &line : kParagraph)
        drawLine(painter, kTextLeft, line.top, QString::fromUtf8(line.text), kBodyPixelSize,
                 kBodyCapHeight, line.justified);
    for (const TextLine &line : kFootnote) {
        QString text = QString::fromUtf8(line.text);
        if (text.contains(QLatin1String("%1")))
            text = text.arg(Calibration::relationText(QLatin1Char(',')));
        drawLine(painter, kTextLeft, line.top, text, kFootnotePixelSize,
                 kFootnoteCapHeight, line.justified);
    }

    drawTable(painter);
    return page;
}

void InfoPage::drawTable(QPainter &painter) const
{
    const int tableWidth = kTableRight - kTableLeft + 1;
    const int bottom = kGroups.constLast().lastRow + kGroupLineHeight;
    for (const int x : {kTableLeft, kTableDivider, kTableRight})
        painter.fillRect(x, kTableTop, 1, bottom - kTableTop + 1, Qt::black);
    painter.fillRect(kTableLeft, kTableTop, tableWidth, 1, Qt::black);
    painter.fillRect(kTableLeft, kHeaderLine, tableWidth, 1, Qt::black);

    drawCentred(painter, kTableLeft, kTableDivider, kTableTop + 1, kHeaderLine - 1,
                QStringLiteral("<b>Element</b>"));
    drawCentred(painter, kTableDivider, kTableRight, kTableTop + 1, kHeaderLine - 1,
                QStringLiteral("<b>Wellenlänge in nm</b>"));

    for (const TableGroup &group : kGroups) {
        painter.fillRect(kTableLeft, group.lastRow + 1, tableWidth, kGroupLineHeight, Qt::black);
        drawLeftCell(painter, kElementLeft, group.firstRow, group.lastRow,
                     QString::fromUtf8(group.element));

        int cellTop = group.firstRow;
        for (qsizetype i = 0; i < group.values.size(); ++i) {
            const bool last = i == group.values.size() - 1;
            const int cellBottom = last ? group.lastRow : group.valueLines.at(i) - 1;
            if (!last)
                painter.fillRect(kTableDivider, group.valueLines.at(i),
                                 kTableRight - kTableDivider + 1, 1, Qt::black);
            drawLeftCell(painter, kValueLeft, cellTop, cellBottom,
                         QString::fromUtf8(group.values.at(i)));
            cellTop = cellBottom + 2;
        }
    }
}

void InfoPage::drawLine(QPainter &painter, int left, int top, const QString &marked,
                        int pixelSize, int capHeight, bool justified) const
{
    const QList<Run> runs = parseRuns(marked);
    qreal extraPerSpace = 0;
    if (justified) {
        const qsizetype spaces = marked.count(QLatin1Char(' '));
        const qreal slack = kTextMeasure - runsWidth(runs, pixelSize);
        if (slack < 0)
            qFatal("Line too long for the measure: %s", qPrintable(marked));
        extraPerSpace = slack / qreal(spaces);
    }
    drawRuns(painter, left, top + capHeight, runs, pixelSize, extraPerSpace);
}

void InfoPage::drawCentred(QPainter &painter, int left, int right, int firstRow, int lastRow,
                           const QString &marked) const
{
    const QList<Run> runs = parseRuns(marked);
    const qreal x = (left + right + 1 - runsWidth(runs, kBodyPixelSize)) / 2;
    drawRuns(painter, x, centredCapTop(firstRow, lastRow, kBodyCapHeight) + kBodyCapHeight, runs,
             kBodyPixelSize);
}

void InfoPage::drawLeftCell(QPainter &painter, int left, int firstRow, int lastRow,
                            const QString &marked) const
{
    drawRuns(painter, left, centredCapTop(firstRow, lastRow, kBodyCapHeight) + kBodyCapHeight,
             parseRuns(marked), kBodyPixelSize);
}

QList<InfoPage::Run> InfoPage::parseRuns(const QString &marked)
{
    static const QRegularExpression tag(QStringLiteral("<(b|sup|sub)>(.*?)</\\1>"));
    QList<Run> runs;
    qsizetype position = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(marked); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > position)
            runs.append({marked.mid(position, match.capturedStart() - position), Style::Regular});
        const QString kind = match.captured(1);
        const Style style = kind == QLatin1String("b")     ? Style::Bold
                            : kind == QLatin1String("sup") ? Style::Raised
                                                           : Style::Lowered;
        runs.append({match.captured(2), style});
        position = match.capturedEnd();
    }
    if (position < marked.size())
        runs.append({marked.mid(position), Style::Regular});
    return runs;
}

QFont InfoPage::font(Style style, int pixelSize) const
{
    QFont font(m_family);
    // Unhinted grey-scale smoothing keeps the page independent of the desktop's
    // font settings, so the generated file is the same on every machine.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setBold(style == Style::Bold);
    // The raised footnote mark matches the asterisk that opens the footnote;
    // a subscript is set at two thirds of the text size.
    font.setPixelSize(style == Style::Raised    ? kFootnotePixelSize
                      : style == Style::Lowered ? pixelSize * 2 / 3
                                                : pixelSize);
    return font;
}

qreal InfoPage::runsWidth(const QList<Run> &runs, int pixelSize) const
{
    qreal total = 0;
    for (const Run &run : runs)
        total += QFontMetricsF(font(run.style, pixelSize)).horizontalAdvance(run.text);
    return total;
}

void InfoPage::drawRuns(QPainter &painter, qreal x, int baseline, const QList<Run> &runs,
                        int pixelSize, qreal extraPerSpace) const
{
    for (const Run &run : runs) {
        const QFont runFont = font(run.style, pixelSize);
        const QFontMetricsF metrics(runFont);
        const int y = baseline + (run.style == Style::Raised    ? -kRaisedOffset
                                  : run.style == Style::Lowered ? kLoweredOffset
                                                                : 0);
        painter.setFont(runFont);
        // Words are set one by one so that justification can widen the spaces.
        const QStringList words = run.text.split(QLatin1Char(' '));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0)
                x += metrics.horizontalAdvance(QLatin1Char(' ')) + extraPerSpace;
            painter.drawText(QPointF(x, y), words.at(i));
            x += metrics.horizontalAdvance(words.at(i));
        }
    }
}
