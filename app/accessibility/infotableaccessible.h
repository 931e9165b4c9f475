#pragma once

#include "childaccessible.h"

#include <QList>

class InfoLines;
class InfoCellAccessible;

// The info page's table of elements: a column header over each column, one
// row per wavelength, and each element a row header that spans the rows of
// its wavelengths.
class InfoTableAccessible : public ChildAccessible, public QAccessibleTableInterface
{
public:
    InfoTableAccessible(QAccessibleInterface *parent, const InfoLines *page, int line);
    ~InfoTableAccessible() override;

    const InfoLines *page() const { return m_page; }
    int line() const { return m_line; }
    // The cells as children: the column headers first, then row by row.
    InfoCellAccessible *cellAtIndex(int index) const;
    InfoCellAccessible *columnHeader(int column) const;
    QRect rowRect(int row) const;

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    const InfoLines *m_page;
    int m_line;
    QList<InfoCellAccessible *> m_cells;
    QList<QAccessible::Id> m_ids;
};

// A cell of the info page's table: a column header (row -1), an element's
// row header (column 0) or a wavelength (column 1).
class InfoCellAccessible : public ChildAccessible, public QAccessibleTableCellInterface
{
public:
    InfoCellAccessible(InfoTableAccessible *table, int row, int column);

    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

private:
    InfoTableAccessible *m_table;
    int m_row;
    int m_column;
};
