#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The info page's text as a reader takes it: paragraphs, then the table of
// elements with their wavelengths, then the footnote. It is written as lines,
// the table as a header line "column: column" and rows "name: value; value";
// a page reads the same parts from Qt's accessibility interfaces.
struct InfoDocument
{
    struct Row
    {
        QString name;
        QStringList values;

        bool operator==(const Row &other) const = default;
    };

    QStringList before;
    QStringList header;
    QList<Row> rows;
    QStringList after;

    // Without a table, every line is in before.
    static InfoDocument parse(const QString &text);

    // The lines as written, the table's among them.
    QStringList lines() const;
    // The line of the table's header, or -1 without a table.
    qsizetype tableLine() const;
    // The table's rows, one per value, and the row where each name's span starts.
    int tableRowCount() const;
    int nameRowOf(int tableRow) const;
    int rowSpanOf(int nameRow) const;
    const Row &rowAt(int tableRow, int *valueIndex = nullptr) const;
    // The line of the element that a row of the table belongs to.
    qsizetype lineOfRow(int tableRow) const;
};
