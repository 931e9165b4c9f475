#include "infotableaccessible.h"

#include "infolines.h"

namespace {

constexpr int ColumnCount = 2;
constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;
constexpr int HeaderRow = -1;

// Qt 6.4's AT-SPI bridge has no table cell interface, so a screen reader
// finds a cell's row and column from its index among the table's children;
// for a row header it then takes the row from the index modulo the column
// count and no column at all (atspiadaptor.cpp, GetRowAtIndex and
// GetColumnAtIndex). There an element's cell is a cell like the others,
// and it is still the header of its rows. Qt 6.5 and later ask the cell;
// no upstream report known. The check goes with Qt 6.4.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
constexpr QAccessible::Role ElementRole = QAccessible::Cell;
#else
constexpr QAccessible::Role ElementRole = QAccessible::RowHeader;
#endif

} // namespace

InfoTableAccessible::InfoTableAccessible(QAccessibleInterface *parent, const InfoLines *page, int line)
    : ChildAccessible(parent)
    , m_page(page)
    , m_line(line)
{
    const InfoDocument &document = page->document();
    for (int column = 0; column < ColumnCount; ++column)
        m_cells.append(new InfoCellAccessible(this, HeaderRow, column));
    for (int row = 0; row < document.tableRowCount(); ++row) {
        if (document.nameRowOf(row) == row)
            m_cells.append(new InfoCellAccessible(this, row, NameColumn));
        m_cells.append(new InfoCellAccessible(this, row, ValueColumn));
    }
    for (InfoCellAccessible *cell : std::as_const(m_cells))
        m_ids.append(QAccessible::registerAccessibleInterface(cell));
}

InfoTableAccessible::~InfoTableAccessible()
{
    for (QAccessible::Id id : std::as_const(m_ids))
        QAccessible::deleteAccessibleInterface(id);
}

InfoCellAccessible *InfoTableAccessible::cellAtIndex(int index) const
{
    return m_cells.value(index);
}

InfoCellAccessible *InfoTableAccessible::columnHeader(int column) const
{
    return column >= 0 && column < ColumnCount ? m_cells[column] : nullptr;
}

// The header's line comes first, then a line per element: the rows of an
// element share its line.
QRect InfoTableAccessible::rowRect(int row) const
{
    if (row == HeaderRow)
        return m_page->lineRect(parent()->rect(), m_line);
    return m_page->lineRect(parent()->rect(), int(m_page->document().lineOfRow(row)));
}

QAccessibleInterface *InfoTableAccessible::child(int index) const { return cellAtIndex(index); }
int InfoTableAccessible::childCount() const { return int(m_cells.size()); }

int InfoTableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i] == child)
            return int(i);
    }
    return -1;
}

QAccessibleInterface *InfoTableAccessible::childAt(int x, int y) const
{
    for (InfoCellAccessible *cell : m_cells) {
        if (cell->rect().contains(x, y))
            return cell;
    }
    return nullptr;
}

QRect InfoTableAccessible::rect() const
{
    const int elements = int(m_page->document().rows.size());
    return m_page->lineRect(parent()->rect(), m_line).united(m_page->lineRect(parent()->rect(), m_line + elements));
}

QAccessible::Role InfoTableAccessible::role() const { return QAccessible::Table; }

QAccessible::State InfoTableAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.invisible = parent()->state().invisible;
    return state;
}

void *InfoTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
}


QAccessibleInterface *InfoTableAccessible::cellAt(int row, int column) const
{
    const InfoDocument &page = m_page->document();
    if (row < 0 || row >= page.tableRowCount() || column < 0 || column >= ColumnCount)
        return nullptr;
    if (column == NameColumn)
        row = page.nameRowOf(row);
    for (InfoCellAccessible *cell : m_cells) {
        if (cell->rowIndex() == row && cell->columnIndex() == column && cell->role() != QAccessible::ColumnHeader)
            return cell;
    }
    return nullptr;
}

QAccessibleInterface *InfoTableAccessible::caption() const { return nullptr; }
QAccessibleInterface *InfoTableAccessible::summary() const { return nullptr; }

QString InfoTableAccessible::columnDescription(int column) const
{
    return m_page->document().header.value(column);
}

QString InfoTableAccessible::rowDescription(int row) const
{
    const InfoDocument &page = m_page->document();
    return row >= 0 && row < page.tableRowCount() ? page.rowAt(row).name : QString();
}

int InfoTableAccessible::columnCount() const { return ColumnCount; }
int InfoTableAccessible::rowCount() const { return m_page->document().tableRowCount(); }
int InfoTableAccessible::selectedCellCount() const { return 0; }
int InfoTableAccessible::selectedColumnCount() const { return 0; }
int InfoTableAccessible::selectedRowCount() const { return 0; }
QList<QAccessibleInterface *> InfoTableAccessible::selectedCells() const { return {}; }
QList<int> InfoTableAccessible::selectedColumns() const { return {}; }
QList<int> InfoTableAccessible::selectedRows() const { return {}; }
bool InfoTableAccessible::isColumnSelected(int) const { return false; }
bool InfoTableAccessible::isRowSelected(int) const { return false; }
bool InfoTableAccessible::selectRow(int) { return false; }
bool InfoTableAccessible::selectColumn(int) { return false; }
bool InfoTableAccessible::unselectRow(int) { return false; }
bool InfoTableAccessible::unselectColumn(int) { return false; }
void InfoTableAccessible::modelChange(QAccessibleTableModelChangeEvent *) {}

InfoCellAccessible::InfoCellAccessible(InfoTableAccessible *table, int row, int column)
    : ChildAccessible(table)
    , m_table(table)
    , m_row(row)
    , m_column(column)
{
}


QString InfoCellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    const InfoDocument &page = m_table->page()->document();
    if (m_row == HeaderRow)
        return page.header.value(m_column);
    int valueIndex = 0;
    const InfoDocument::Row &row = page.rowAt(m_row, &valueIndex);
    return m_column == NameColumn ? row.name : row.values.value(valueIndex);
}

// The picture shows an element's wavelengths side by side on its line: each
// cell gets its share of the line.
QRect InfoCellAccessible::rect() const
{
    const QRect line = m_table->rowRect(m_row);
    const int half = line.width() / ColumnCount;
    QRect cell(line.left() + m_column * half, line.top(), half, line.height());
    if (m_column == ValueColumn && m_row != HeaderRow) {
        const InfoDocument &page = m_table->page()->document();
        int valueIndex = 0;
        const int count = int(page.rowAt(m_row, &valueIndex).values.size());
        const int width = half / count;
        cell = QRect(cell.left() + valueIndex * width, cell.top(), width, cell.height());
    }
    return cell;
}

QAccessible::Role InfoCellAccessible::role() const
{
    if (m_row == HeaderRow)
        return QAccessible::ColumnHeader;
    return m_column == NameColumn ? ElementRole : QAccessible::Cell;
}

QAccessible::State InfoCellAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.invisible = m_table->state().invisible;
    if (m_row != HeaderRow) {
        state.focusable = true;
        state.focused = m_table->page()->isReadingCell(m_row, m_column);
    }
    return state;
}

void *InfoCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
}

bool InfoCellAccessible::isSelected() const { return false; }

QList<QAccessibleInterface *> InfoCellAccessible::columnHeaderCells() const
{
    if (m_row == HeaderRow)
        return {};
    return {m_table->columnHeader(m_column)};
}

// An element's cell is the header of its own rows too: Qt's AT-SPI bridge
// asks the cell in the first column of a row for the row's header.
QList<QAccessibleInterface *> InfoCellAccessible::rowHeaderCells() const
{
    if (m_row == HeaderRow)
        return {};
    return {m_table->cellAt(m_row, NameColumn)};
}

int InfoCellAccessible::columnIndex() const { return m_column; }
int InfoCellAccessible::rowIndex() const { return m_row; }
int InfoCellAccessible::columnExtent() const { return 1; }

int InfoCellAccessible::rowExtent() const
{
    if (m_row == HeaderRow || m_column != NameColumn)
        return 1;
    return m_table->page()->document().rowSpanOf(m_row);
}

QAccessibleInterface *InfoCellAccessible::table() const { return m_table; }
