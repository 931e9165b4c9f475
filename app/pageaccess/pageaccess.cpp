#include "pageaccess.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace PageAccess {

namespace {

bool kindOf(QAccessible::Role role, Kind *kind)
{
    switch (role) {
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
        *kind = Kind::Slider;
        return true;
    case QAccessible::EditableText:
        *kind = Kind::Readout;
        return true;
    case QAccessible::Button:
        *kind = Kind::Button;
        return true;
    case QAccessible::Graphic:
    case QAccessible::Document:
        *kind = Kind::Picture;
        return true;
    case QAccessible::StaticText:
        *kind = Kind::Label;
        return true;
    default:
        return false;
    }
}

// What of the widget its window shows: its parents clip it, and a later
// sibling of any of its parents that lies over all of it covers it (the
// info page over the spectrum view). Siblings of the widget itself leave it
// shown: those are the marker boxes that draw over the pictures.
QRect shownPart(QWidget *widget)
{
    if (!widget->isVisible())
        return {};
    QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint()), widget->size());
    for (QWidget *child = widget; child != window; child = child->parentWidget()) {
        QWidget *parent = child->parentWidget();
        shown &= QRect(parent->mapTo(window, QPoint()), parent->size());
        if (child == widget)
            continue;
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(siblings[i]);
            if (sibling && sibling->isVisible() && !sibling->isWindow()
                && QRect(sibling->mapTo(window, QPoint()), sibling->size()).contains(shown))
                return {};
        }
    }
    return shown;
}

// The page's paragraphs and its table, in the order of the document's
// children; the element's cell of a row spans the rows of its values.
InfoDocument pageOf(QAccessibleInterface *document)
{
    InfoDocument page;
    for (int i = 0; i < document->childCount(); ++i) {
        QAccessibleInterface *child = document->child(i);
        if (!child)
            continue;
        if (QAccessibleTableInterface *table = child->tableInterface()) {
            for (int column = 0; column < table->columnCount(); ++column) {
                QAccessibleInterface *cell = table->cellAt(0, column);
                const QList<QAccessibleInterface *> headers = cell && cell->tableCellInterface()
                    ? cell->tableCellInterface()->columnHeaderCells() : QList<QAccessibleInterface *>();
                page.header.append(headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name));
            }
            for (int row = 0; row < table->rowCount(); ++row) {
                QAccessibleInterface *name = table->cellAt(row, 0);
                QAccessibleInterface *value = table->cellAt(row, 1);
                if (!name || !value || !name->tableCellInterface())
                    continue;
                if (name->tableCellInterface()->rowIndex() == row)
                    page.rows.append({name->text(QAccessible::Name), {}});
                if (!page.rows.isEmpty())
                    page.rows.last().values.append(value->text(QAccessible::Name));
            }
        } else if (QAccessibleTextInterface *text = child->textInterface()) {
            (page.header.isEmpty() ? page.before : page.after).append(text->text(0, text->characterCount()));
        }
    }
    return page;
}

void collect(QAccessibleInterface *node, QList<Node> *nodes)
{
    if (!node)
        return;
    Kind kind;
    auto *widget = qobject_cast<QWidget *>(node->object());
    // A control without a name (the window's own scroll bars) has nothing
    // to tell.
    if (widget && kindOf(node->role(), &kind) && !node->text(QAccessible::Name).isEmpty()) {
        Node entry{kind, widget};
        entry.name = node->text(QAccessible::Name);
        entry.description = node->text(QAccessible::Description);
        if (kind == Kind::Readout || kind == Kind::Label)
            entry.text = kind == Kind::Label ? entry.name : node->text(QAccessible::Value);
        if (QAccessibleValueInterface *value = node->valueInterface()) {
            entry.value = value->currentValue().toInt();
            entry.minimum = value->minimumValue().toInt();
            entry.maximum = value->maximumValue().toInt();
        }
        if (kind == Kind::Picture && node->childCount() > 0)
            entry.page = pageOf(node);
        if (!node->state().invisible)
            entry.shownRect = shownPart(widget);
        entry.focused = widget == QApplication::focusWidget();
        nodes->append(entry);
        // A document's paragraphs and cells are told with it.
        if (kind == Kind::Picture)
            return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), nodes);
}

} // namespace

QList<Node> nodesOf(QWidget *window)
{
    QList<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(window), &nodes);
    return nodes;
}

} // namespace PageAccess
