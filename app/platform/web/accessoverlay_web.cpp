#include "accessoverlay_web.h"

#include "pagefields.h"
#include "qtinternals_web.h"

#include <QAccessible>
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <emscripten/val.h>

using emscripten::val;

namespace {

// A position away from the slider is spoken once the steps stop: a held key
// or a drag must not read out every pixel on its way. The elements' values
// follow every step.
constexpr int SettleMilliseconds = 500;

QString positionOf(const PageAccess::Node &slider)
{
    return QStringLiteral("%1 %2").arg(slider.name).arg(slider.value);
}

val strings(const QStringList &list)
{
    val array = val::array();
    for (const QString &text : list)
        array.call<void>("push", text.toStdString());
    return array;
}

val rowsOf(const InfoDocument &page)
{
    val rows = val::array();
    for (const auto &[name, values] : page.rows) {
        val row = val::array();
        row.call<void>("push", name.toStdString());
        row.call<void>("push", strings(values));
        rows.call<void>("push", row);
    }
    return rows;
}

void announce(const QString &text)
{
    val::global("kelvaroAccess").call<void>("announce", text.toStdString());
}

} // namespace

AccessOverlay *AccessOverlay::s_overlay = nullptr;

AccessOverlay::AccessOverlay(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    s_overlay = this;
    m_render.setSingleShot(true);
    m_render.setInterval(0);
    connect(&m_render, &QTimer::timeout, this, &AccessOverlay::render);
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &AccessOverlay::settle);
    connect(qApp, &QApplication::focusChanged, &m_render, qOverload<>(&QTimer::start));
    // After the page has fitted the form anew, in the same turn, so that the
    // elements and the focus ring move with the form's next frame.
    connect(form->screen(), &QScreen::geometryChanged, this, &AccessOverlay::render, Qt::QueuedConnection);
    QAccessible::installUpdateHandler(&AccessOverlay::accessibilityChanged);
    QtInternals::reportAccessibilityChanges();
}

AccessOverlay::~AccessOverlay()
{
    QAccessible::installUpdateHandler(nullptr);
    s_overlay = nullptr;
}

void AccessOverlay::press(int index)
{
    if (QAccessibleInterface *node = interfaceAt(index); node && node->actionInterface())
        node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void AccessOverlay::setValue(int index, int value)
{
    if (QAccessibleInterface *node = interfaceAt(index); node && node->valueInterface()) {
        node->valueInterface()->setCurrentValue(value);
        // A screen reader's own step is one step: it is told at once.
        m_settle.stop();
        settle();
    }
}

void AccessOverlay::focus(int index)
{
    if (index >= 0 && index < m_widgets.size() && m_widgets[index] && m_widgets[index]->isEnabled()
        && m_widgets[index]->focusPolicy() != Qt::NoFocus) {
        m_widgets[index]->setFocus(Qt::OtherFocusReason);
        // The page's focus follows before the key that moved it is over.
        renderPending();
    }
}

// The settled position is told, unless the slider had the focus when it got
// there: a screen reader reads the slider's every new value out on its own.
void AccessOverlay::settle()
{
    const QList<PageAccess::Node> nodes = PageAccess::nodesOf(m_form);
    for (const PageAccess::Node &node : nodes) {
        if (node.kind == PageAccess::Kind::Slider && !node.shownRect.isEmpty()) {
            const QString position = positionOf(node);
            if (position != m_spokenPosition && m_rendered && !node.focused)
                announce(position);
            m_spokenPosition = position;
        }
    }
    renderNodes(nodes);
}

void AccessOverlay::renderPending()
{
    if (m_render.isActive()) {
        m_render.stop();
        render();
    }
}

void AccessOverlay::accessibilityChanged(QAccessibleEvent *event)
{
    if (!s_overlay)
        return;
    switch (event->type()) {
    case QAccessible::ValueChanged:
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
        s_overlay->m_settle.start();
        s_overlay->m_render.start();
        break;
    default:
        s_overlay->m_render.start();
        break;
    }
}

QAccessibleInterface *AccessOverlay::interfaceAt(int index) const
{
    if (index < 0 || index >= m_widgets.size() || !m_widgets[index])
        return nullptr;
    return QAccessible::queryAccessibleInterface(m_widgets[index]);
}

void AccessOverlay::render()
{
    renderNodes(PageAccess::nodesOf(m_form));
}

void AccessOverlay::renderNodes(const QList<PageAccess::Node> &nodes)
{
    QWindow *window = m_form->windowHandle();
    if (!window || !window->handle())
        return;
    const qreal factor = QtInternals::scaleOf(window);
    const QPointF origin = window->handle()->geometry().topLeft();
    val list = val::array();
    int focus = -1;
    bool pageShown = false;
    QString page;
    m_widgets.clear();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const PageAccess::Node &node = nodes[i];
        m_widgets.append(node.widget);
        const QRectF box(origin + QPointF(node.shownRect.topLeft()) * factor, QSizeF(node.shownRect.size()) * factor);
        if (!node.page.rows.isEmpty()) {
            page = node.name;
            pageShown = !node.shownRect.isEmpty();
        }
        if (node.focused)
            focus = int(i);
        if (node.focused && node.kind == PageAccess::Kind::Slider)
            m_spokenPosition = positionOf(node);
        namespace Field = PageAccess::Field;
        val item = val::object();
        item.set(Field::kind, int(node.kind));
        item.set(Field::name, node.name.toStdString());
        item.set(Field::description, node.description.toStdString());
        item.set(Field::shown, !node.shownRect.isEmpty());
        item.set(Field::x, box.x());
        item.set(Field::y, box.y());
        item.set(Field::width, box.width());
        item.set(Field::height, box.height());
        item.set(Field::minimum, node.minimum);
        item.set(Field::maximum, node.maximum);
        item.set(Field::value, node.value);
        item.set(Field::text, node.text.toStdString());
        item.set(Field::before, strings(node.page.before));
        item.set(Field::header, strings(node.page.header));
        item.set(Field::rows, rowsOf(node.page));
        item.set(Field::after, strings(node.page.after));
        list.call<void>("push", item);
    }
    val::global("kelvaroAccess").call<void>("render", list, focus);
    // The info page is told when it opens, and the spectrum view with its
    // position when it comes back, where the form has the keys but no
    // control the focus.
    if (m_rendered && pageShown != m_pageShown)
        announce(pageShown ? page
                           : QStringLiteral("Spektrum, %1. Mit der Tabulatortaste zum Rollbalken.").arg(m_spokenPosition));
    m_pageShown = pageShown;
    m_rendered = true;
}
