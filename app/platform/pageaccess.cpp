#include "pageaccess.h"

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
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
        if (!node->state().invisible)
            entry.shownRect = shownPart(widget);
        entry.focused = widget == QApplication::focusWidget();
        nodes->append(entry);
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

Description descriptionOf(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("^([^:]+): (.+)$"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.append(line.trimmed());

    Description description;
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
        description.before = lines;
        return description;
    }
    description.before = lines.mid(0, start);
    const QRegularExpressionMatch header = pair.match(lines[start]);
    description.header = {header.captured(1), header.captured(2)};
    qsizetype line = start + 1;
    for (; line < lines.size(); ++line) {
        const QRegularExpressionMatch row = pair.match(lines[line]);
        if (!row.hasMatch())
            break;
        description.rows.append({row.captured(1), row.captured(2).split(QStringLiteral("; "))});
    }
    description.after = lines.mid(line);
    return description;
}

} // namespace PageAccess
