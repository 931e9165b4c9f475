#pragma once

#include "infodocument.h"
#include "pagekinds.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader is told about the form, read from Qt's own
// accessibility tree: the names, roles, values and descriptions that the
// desktop's screen readers get through AT-SPI or UI Automation. A page, which
// has no such bridge, shows them as elements of its own over the form.
namespace PageAccess {

struct Node
{
    Kind kind;
    QWidget *widget;
    QString name;
    QString description;
    // The readout's and the label's text.
    QString text;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
    // The part of the control that is not covered, clipped or scrolled
    // away, in logical pixels of its window; empty when none is.
    QRect shownRect;
    bool focused = false;
    // A picture that is a page of text: what it says, as Qt's text and
    // table interfaces tell it.
    InfoDocument page;
};

// Every control of the window that has a name for a screen reader, in the
// order of Qt's accessibility tree, hidden ones included (with an empty
// shownRect), so that the list stays the same from call to call.
QList<Node> nodesOf(QWidget *window);

} // namespace PageAccess
