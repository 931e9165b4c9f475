#include "pageaccess.h"

#include <QAccessible>
#include <QPointer>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <iterator>
#include <string>

using emscripten::val;

namespace {

// A position away from the slider is spoken once the steps stop: a held key
// or a drag must not read out every pixel on its way. The elements' values
// follow every step.
constexpr int SettleMilliseconds = 500;

// The keys that the program answers; all others, with the browser's own
// shortcuts (zoom, a new tab), stay with the browser.
struct PageKey
{
    const char *name;
    Qt::Key key;
    const char *text;
};
constexpr PageKey PageKeys[] = {
    {"ArrowLeft", Qt::Key_Left, ""},   {"ArrowRight", Qt::Key_Right, ""}, {"ArrowUp", Qt::Key_Up, ""},
    {"ArrowDown", Qt::Key_Down, ""},   {"PageUp", Qt::Key_PageUp, ""},    {"PageDown", Qt::Key_PageDown, ""},
    {"Home", Qt::Key_Home, ""},        {"End", Qt::Key_End, ""},          {"Tab", Qt::Key_Tab, "\t"},
    {" ", Qt::Key_Space, " "},         {"Enter", Qt::Key_Return, "\r"},   {"Escape", Qt::Key_Escape, ""},
};

class PageAccessLayer : public QObject
{
public:
    explicit PageAccessLayer(QWidget *form)
        : QObject(form)
        , m_form(form)
    {
        s_layer = this;
        m_render.setSingleShot(true);
        m_render.setInterval(0);
        connect(&m_render, &QTimer::timeout, this, &PageAccessLayer::render);
        m_settle.setSingleShot(true);
        m_settle.setInterval(SettleMilliseconds);
        connect(&m_settle, &QTimer::timeout, this, &PageAccessLayer::settle);
        connect(qApp, &QApplication::focusChanged, &m_render, qOverload<>(&QTimer::start));
        // After the page has fitted the form anew, in the same turn, so that
        // the elements and the focus ring move with the form's next frame.
        connect(form->screen(), &QScreen::geometryChanged, this, &PageAccessLayer::render, Qt::QueuedConnection);
        QAccessible::installUpdateHandler(&PageAccessLayer::accessibilityChanged);
        // Qt's controls tell their changes only while a screen reader is
        // said to listen, which in a page no bridge of Qt's says.
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        EM_ASM({ kelvaroAccess.connect(Module); });
        settle();
    }

    ~PageAccessLayer() override
    {
        QAccessible::installUpdateHandler(nullptr);
        s_layer = nullptr;
    }

    static PageAccessLayer *s_layer;

    bool key(bool down, const std::string &name, bool shift, bool control, bool alt, bool meta, bool repeat)
    {
        if (control || alt || meta)
            return false;
        const auto *key = std::find_if(std::begin(PageKeys), std::end(PageKeys),
                                       [&name](const PageKey &k) { return name == k.name; });
        // The keys go where Qt's keyboard focus is: to the form, or to a
        // message over it.
        QWindow *window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : m_form->windowHandle();
        if (key == std::end(PageKeys) || !window)
            return false;
        const bool backtab = key->key == Qt::Key_Tab && shift;
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, down ? QEvent::KeyPress : QEvent::KeyRelease, backtab ? Qt::Key_Backtab : key->key,
            shift ? Qt::ShiftModifier : Qt::NoModifier, QString::fromLatin1(key->text), repeat);
        // The step's new value is in the page before the key's event is
        // over, so that a screen reader hears it with the key.
        renderPending();
        return true;
    }

    void press(int index)
    {
        if (QAccessibleInterface *node = interfaceAt(index); node && node->actionInterface())
            node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    void setValue(int index, int value)
    {
        if (QAccessibleInterface *node = interfaceAt(index); node && node->valueInterface()) {
            node->valueInterface()->setCurrentValue(value);
            // A screen reader's own step is one step: it is told at once.
            m_settle.stop();
            settle();
        }
    }

    void focus(int index)
    {
        if (index >= 0 && index < m_widgets.size() && m_widgets[index] && m_widgets[index]->isEnabled()
            && m_widgets[index]->focusPolicy() != Qt::NoFocus) {
            m_widgets[index]->setFocus(Qt::OtherFocusReason);
            // The page's focus follows before the key that moved it is over.
            renderPending();
        }
    }

private:
    static void accessibilityChanged(QAccessibleEvent *event)
    {
        if (!s_layer)
            return;
        switch (event->type()) {
        case QAccessible::ValueChanged:
        case QAccessible::TextUpdated:
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
            s_layer->m_settle.start();
            s_layer->m_render.start();
            break;
        default:
            s_layer->m_render.start();
            break;
        }
    }

    QAccessibleInterface *interfaceAt(int index) const
    {
        if (index < 0 || index >= m_widgets.size() || !m_widgets[index])
            return nullptr;
        return QAccessible::queryAccessibleInterface(m_widgets[index]);
    }

    // The settled position is told, unless the slider had the focus when it
    // got there: a screen reader reads the slider's every new value out on
    // its own.
    void settle()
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

    static QString positionOf(const PageAccess::Node &slider)
    {
        return QStringLiteral("%1 %2").arg(slider.name).arg(slider.value);
    }

    void render() { renderNodes(PageAccess::nodesOf(m_form)); }

    void renderPending()
    {
        if (m_render.isActive()) {
            m_render.stop();
            render();
        }
    }

    void renderNodes(const QList<PageAccess::Node> &nodes)
    {
        QWindow *window = m_form->windowHandle();
        if (!window || !window->handle())
            return;
        const qreal factor = QHighDpiScaling::factor(window);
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
            val item = val::object();
            item.set("kind", int(node.kind));
            item.set("name", node.name.toStdString());
            item.set("description", node.description.toStdString());
            item.set("shown", !node.shownRect.isEmpty());
            item.set("x", box.x());
            item.set("y", box.y());
            item.set("width", box.width());
            item.set("height", box.height());
            item.set("minimum", node.minimum);
            item.set("maximum", node.maximum);
            item.set("value", node.value);
            item.set("text", node.text.toStdString());
            const InfoDocument &description = node.page;
            val rows = val::array();
            if (!description.rows.isEmpty()) {
                for (const auto &[name, values] : description.rows) {
                    val row = val::array();
                    row.call<void>("push", name.toStdString());
                    row.call<void>("push", strings(values));
                    rows.call<void>("push", row);
                }
                page = node.name;
                pageShown = !node.shownRect.isEmpty();
            }
            item.set("before", strings(description.before));
            item.set("header", strings(description.header));
            item.set("rows", rows);
            item.set("after", strings(description.after));
            if (node.focused)
                focus = int(i);
            if (node.focused && node.kind == PageAccess::Kind::Slider)
                m_spokenPosition = positionOf(node);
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

    static val strings(const QStringList &list)
    {
        val array = val::array();
        for (const QString &text : list)
            array.call<void>("push", text.toStdString());
        return array;
    }

    static void announce(const QString &text)
    {
        val::global("kelvaroAccess").call<void>("announce", text.toStdString());
    }

    QWidget *m_form;
    QTimer m_render;
    QTimer m_settle;
    QList<QPointer<QWidget>> m_widgets;
    QString m_spokenPosition;
    bool m_pageShown = false;
    bool m_rendered = false;
};

PageAccessLayer *PageAccessLayer::s_layer = nullptr;

bool accessKey(bool down, std::string name, bool shift, bool control, bool alt, bool meta, bool repeat)
{
    return PageAccessLayer::s_layer && PageAccessLayer::s_layer->key(down, name, shift, control, alt, meta, repeat);
}

void accessPress(int index)
{
    if (PageAccessLayer::s_layer)
        PageAccessLayer::s_layer->press(index);
}

void accessSetValue(int index, int value)
{
    if (PageAccessLayer::s_layer)
        PageAccessLayer::s_layer->setValue(index, value);
}

void accessFocus(int index)
{
    if (PageAccessLayer::s_layer)
        PageAccessLayer::s_layer->focus(index);
}

EMSCRIPTEN_BINDINGS(kelvaroAccess)
{
    emscripten::function("kelvaroAccessKey", &accessKey);
    emscripten::function("kelvaroAccessPress", &accessPress);
    emscripten::function("kelvaroAccessSetValue", &accessSetValue);
    emscripten::function("kelvaroAccessFocus", &accessFocus);
}

} // namespace

void showToScreenReaders(QWidget *form)
{
    new PageAccessLayer(form);
}
