#include "pagekeys_web.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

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

} // namespace

bool PageKeys::handOver(QWidget *form, bool down, const std::string &name, bool shift, bool control, bool alt, bool meta,
                        bool repeat)
{
    if (control || alt || meta)
        return false;
    const auto *key = std::find_if(std::begin(Keys), std::end(Keys),
                                   [&name](const PageKey &k) { return name == k.name; });
    QWindow *window = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : form->windowHandle();
    if (key == std::end(Keys) || !window)
        return false;
    const bool backtab = key->key == Qt::Key_Tab && shift;
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, down ? QEvent::KeyPress : QEvent::KeyRelease, backtab ? Qt::Key_Backtab : key->key,
        shift ? Qt::ShiftModifier : Qt::NoModifier, QString::fromLatin1(key->text), repeat);
    return true;
}
