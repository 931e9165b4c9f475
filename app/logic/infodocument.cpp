#include "infodocument.h"

#include <QRegularExpression>

namespace {

const QString NameSeparator = QStringLiteral(": ");
const QString ValueSeparator = QStringLiteral("; ");

} // namespace

InfoDocument InfoDocument::parse(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("^([^:]+): (.+)$"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.append(line.trimmed());

    InfoDocument document;
    qsizetype start = 0;
    while (start < lines.size()) {
        qsizetype end = start;
        while (end < lines.size() && pair.match(lines[end]).hasMatch())
            ++end;
        // A header and at least one row.
        if (end - start >= 2)
            break;
        start = end + 1;
    }
    if (start >= lines.size()) {
        document.before = lines;
        return document;
    }
    document.before = lines.mid(0, start);
    const QRegularExpressionMatch header = pair.match(lines[start]);
    document.header = {header.captured(1), header.captured(2)};
    qsizetype line = start + 1;
    for (; line < lines.size(); ++line) {
        const QRegularExpressionMatch row = pair.match(lines[line]);
        if (!row.hasMatch())
            break;
        document.rows.append({row.captured(1), row.captured(2).split(ValueSeparator)});
    }
    document.after = lines.mid(line);
    return document;
}

QStringList InfoDocument::lines() const
{
    QStringList result = before;
    if (!header.isEmpty()) {
        result.append(header.join(NameSeparator));
        for (const Row &row : rows)
            result.append(row.name + NameSeparator + row.values.join(ValueSeparator));
    }
    result.append(after);
    return result;
}

qsizetype InfoDocument::tableLine() const
{
    return header.isEmpty() ? -1 : before.size();
}

int InfoDocument::tableRowCount() const
{
    int count = 0;
    for (const Row &row : rows)
        count += int(row.values.size());
    return count;
}

const InfoDocument::Row &InfoDocument::rowAt(int tableRow, int *valueIndex) const
{
    int first = 0;
    for (const Row &row : rows) {
        if (tableRow < first + row.values.size()) {
            if (valueIndex)
                *valueIndex = tableRow - first;
            return row;
        }
        first += int(row.values.size());
    }
    Q_UNREACHABLE();
}

int InfoDocument::nameRowOf(int tableRow) const
{
    int valueIndex = 0;
    rowAt(tableRow, &valueIndex);
    return tableRow - valueIndex;
}

int InfoDocument::rowSpanOf(int nameRow) const
{
    return int(rowAt(nameRow).values.size());
}

qsizetype InfoDocument::lineOfRow(int tableRow) const
{
    return tableLine() + 1 + (&rowAt(tableRow) - rows.constData());
}
