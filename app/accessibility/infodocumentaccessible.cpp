#include "infodocumentaccessible.h"

#include "infoparagraphaccessible.h"
#include "infotableaccessible.h"
#include "screenreader.h"
#include "timage.h"
#include "tpanel.h"

#include <QKeyEvent>
#include <QScrollArea>

namespace {

const char *const TextProperty = "documentText";

// Hands the keys of the reading place to the document.
class ReadingKeys : public QObject
{
public:
    ReadingKeys(QWidget *image, InfoDocumentAccessible *document)
        : QObject(image)
        , m_document(document)
    {
        image->installEventFilter(this);
    }

    InfoDocumentAccessible *m_document;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !screenReaderListens())
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return tabWithinPage(static_cast<QWidget *>(watched), key->key() == Qt::Key_Tab);
        return key->modifiers() == Qt::NoModifier && m_document->moveReadingPlace(key->key());
    }

private:
    // Tab goes on to the page's own controls ("Zurück"), not to those of the
    // view that the page covers.
    static bool tabWithinPage(QWidget *image, bool forward)
    {
        QWidget *page = image->parentWidget();
        while (page && !qobject_cast<TPanel *>(page))
            page = page->parentWidget();
        for (QWidget *next = forward ? image->nextInFocusChain() : image->previousInFocusChain(); page && next != image;
             next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
            if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return false;
    }
};

} // namespace

InfoDocumentAccessible::InfoDocumentAccessible(QWidget *image)
    : QAccessibleWidget(image, QAccessible::Document)
    , m_text(image, image->property(TextProperty).toString())
{
    const InfoDocument &page = m_text.document();
    const qsizetype tableLine = page.tableLine();
    for (int line = 0; line < m_text.lines().size(); ++line) {
        if (line == tableLine) {
            m_table = new InfoTableAccessible(this, &m_text, line);
            m_children.append(QAccessible::registerAccessibleInterface(m_table));
        } else if (tableLine < 0 || line <= tableLine || line > tableLine + page.rows.size()) {
            m_children.append(QAccessible::registerAccessibleInterface(new InfoParagraphAccessible(this, &m_text, line)));
        }
    }
    new ReadingKeys(image, this);
}

InfoDocumentAccessible::~InfoDocumentAccessible()
{
    for (QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *InfoDocumentAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(TImage::staticMetaObject.className()) && object && object->isWidgetType()
        && object->property(TextProperty).isValid())
        return new InfoDocumentAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void InfoDocumentAccessible::startReading(QWidget *image)
{
    if (!screenReaderListens())
        return;
    auto *document = dynamic_cast<InfoDocumentAccessible *>(QAccessible::queryAccessibleInterface(image));
    if (!document)
        return;
    document->m_text.setReadingCell(-1, 0);
    document->m_line = 0;
    image->setFocusPolicy(Qt::StrongFocus);
    image->setFocus(Qt::OtherFocusReason);
}

QAccessibleInterface *InfoDocumentAccessible::focusedCell() const
{
    const int row = m_text.readingRow();
    const int column = m_text.readingColumn();
    if (!m_table || !m_text.isReadingCell(row, column))
        return nullptr;
    return m_table->cellAt(row, column);
}

QAccessible::State InfoDocumentAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    if (focusedCell())
        state.focused = false;
    return state;
}

int InfoDocumentAccessible::childCount() const
{
    return int(m_children.size());
}

QAccessibleInterface *InfoDocumentAccessible::child(int index) const
{
    return index >= 0 && index < m_children.size() ? QAccessible::accessibleInterface(m_children[index]) : nullptr;
}

int InfoDocumentAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return int(m_children.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child))));
}

QAccessibleInterface *InfoDocumentAccessible::focusChild() const
{
    return focusedCell();
}

void *InfoDocumentAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int InfoDocumentAccessible::cursorPosition() const
{
    return offsetOfLine(m_line);
}

void InfoDocumentAccessible::setCursorPosition(int position)
{
    const int line = int(wholeText().left(std::max(0, position)).count(QLatin1Char('\n')));
    goToParagraph(std::clamp(line, 0, int(m_text.lines().size()) - 1));
}

QString InfoDocumentAccessible::wholeText() const
{
    return m_text.lines().join(QLatin1Char('\n'));
}

QRect InfoDocumentAccessible::screenRect() const
{
    return rect();
}

int InfoDocumentAccessible::offsetOfLine(int line) const
{
    int offset = 0;
    const QStringList &lines = m_text.lines();
    for (int i = 0; i < line && i < lines.size(); ++i)
        offset += int(lines[i].size()) + 1;
    return offset;
}

void InfoDocumentAccessible::goToParagraph(int line)
{
    const bool wasInTable = m_text.readingRow() >= 0;
    m_text.setReadingCell(-1, 0);
    m_line = line;
    if (wasInTable) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleTextCursorEvent caret(this, cursorPosition());
    QAccessible::updateAccessibility(&caret);
    showLine(line);
}

void InfoDocumentAccessible::goToCell(int row, int column)
{
    const InfoDocument &page = m_text.document();
    const int readingRow = column == 0 ? page.nameRowOf(row) : row;
    m_text.setReadingCell(readingRow, column);
    // Reading on goes from the element's line.
    m_line = int(page.lineOfRow(readingRow));
    if (QAccessibleInterface *cell = focusedCell()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    showLine(m_line);
}

// The scroll box that holds the picture brings the place into view.
void InfoDocumentAccessible::showLine(int line)
{
    for (QWidget *parent = widget()->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *box = qobject_cast<QScrollArea *>(parent)) {
            const QRect band = m_text.lineRect(rect(), line).translated(-rect().topLeft() + widget()->pos());
            box->ensureVisible(band.center().x(), band.center().y(), 0, band.height());
            return;
        }
    }
}

bool InfoDocumentAccessible::moveReadingPlace(int key)
{
    const InfoDocument &page = m_text.document();
    const int lastLine = int(m_text.lines().size()) - 1;
    const int tableLine = int(page.tableLine());
    const int tableRows = page.tableRowCount();
    const int afterTable = tableLine + int(page.rows.size()) + 1;
    const int row = m_text.readingRow();
    const int column = m_text.readingColumn();
    const bool inTable = row >= 0;
    switch (key) {
    case Qt::Key_Home:
        goToParagraph(0);
        return true;
    case Qt::Key_End:
        goToParagraph(lastLine);
        return true;
    case Qt::Key_Down:
        if (inTable) {
            const int next = column == 0 ? row + page.rowSpanOf(row) : row + 1;
            if (next < tableRows)
                goToCell(next, column);
            else if (afterTable <= lastLine)
                goToParagraph(afterTable);
        } else if (m_table && m_line + 1 == tableLine) {
            goToCell(0, 0);
        } else if (m_line < lastLine) {
            goToParagraph(m_line + 1);
        }
        return true;
    case Qt::Key_Up:
        if (inTable) {
            const int previous = column == 0 && row > 0 ? page.nameRowOf(row - 1) : row - 1;
            if (previous >= 0)
                goToCell(previous, column);
            else if (tableLine > 0)
                goToParagraph(tableLine - 1);
        } else if (m_table && m_line == afterTable) {
            goToCell(page.nameRowOf(tableRows - 1), 0);
        } else if (m_line > 0) {
            goToParagraph(m_line - 1);
        }
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (inTable)
            goToCell(row, key == Qt::Key_Left ? 0 : 1);
        return inTable;
    default:
        return false;
    }
}
