#include "pagekeys_web.h"

#include "accessoverlay_web.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten/bind.h>

#include <algorithm>
#include <iterator>

namespace {

struct PageKey
{
    const char *name;
    Qt::Key key;
    const char *text;
};
constexpr PageKey Keys[] = {
    {"ArrowLeft", Qt::Key_Left, ""},   {"ArrowRight", Qt::Key_Right, ""}, {"ArrowUp", Qt::Key_Up, ""},
    {"ArrowDown", Qt::Key_Down, ""},   {"PageUp", Qt::Key_PageUp, ""},    {"PageDown", Qt::Key_PageDown, ""},
    {"Home", Qt::Key_Home, ""},        {"End", Qt::Key_End, ""},          {"Tab", Qt::Key_Tab, "\t"},
    {" ", Qt::Key_Space, " "},         {"Enter", Qt::Key_Return, "\r"},   {"Escape", Qt::Key_Escape, ""},
};

bool pageKey(bool down, std::string name, bool shift, bool control, bool alt, bool meta, bool repeat)
{
    return PageKeys::s_keys && PageKeys::s_keys->key(down, name, shift, control, alt, meta, repeat);
}

EMSCRIPTEN_BINDINGS(kelvaroKeys)
{
    emscripten::function("kelvaroAccessKey", &pageKey);
}

} // namespace

PageKeys *PageKeys::s_keys = nullptr;

PageKeys::PageKeys(QWidget *form, AccessOverlay *overlay)
    : QObject(form)
    , m_form(form)
    , m_overlay(overlay)
{
    s_keys = this;
}

PageKeys::~PageKeys()
{
    s_keys = nullptr;
}

bool PageKeys::key(bool down, const std::string &name, bool shift, bool control, bool alt, bool meta, bool repeat)
{
    if (control || alt || meta)
        return false;
    const auto *key = std::find_if(std::begin(Keys), std::end(Keys),
                                   [&name](const PageKey &k) { return name == k.name; });
    // The keys go where Qt's keyboard focus is: to the form, or to a
    // message over it.
    QWindow *window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : m_form->windowHandle();
    if (key == std::end(Keys) || !window)
        return false;
    const bool backtab = key->key == Qt::Key_Tab && shift;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, down ? QEvent::KeyPress : QEvent::KeyRelease, backtab ? Qt::Key_Backtab : key->key,
        shift ? Qt::ShiftModifier : Qt::NoModifier, QString::fromLatin1(key->text), repeat);
    // The step's new value is in the page before the key's event is over,
    // so that a screen reader hears it with the key.
    m_overlay->renderPending();
    return true;
}
