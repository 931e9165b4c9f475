#include "pageaccess_web.h"

#include "accessoverlay_web.h"
#include "pagekeys_web.h"

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

namespace {

// The page's calls into the program (access.js): each goes to the piece
// whose job it is, while there is one.
bool pageKey(bool down, std::string name, bool shift, bool control, bool alt, bool meta, bool repeat)
{
    AccessOverlay *overlay = AccessOverlay::s_overlay;
    if (!overlay || !PageKeys::handOver(overlay->form(), down, name, shift, control, alt, meta, repeat))
        return false;
    // The step's new value is in the page before the key's event is over,
    // so that a screen reader hears it with the key.
    overlay->renderPending();
    return true;
}

void pagePress(int index)
{
    if (AccessOverlay::s_overlay)
        AccessOverlay::s_overlay->press(index);
}

void pageSetValue(int index, int value)
{
    if (AccessOverlay::s_overlay)
        AccessOverlay::s_overlay->setValue(index, value);
}

void pageFocus(int index)
{
    if (AccessOverlay::s_overlay)
        AccessOverlay::s_overlay->focus(index);
}

EMSCRIPTEN_BINDINGS(kelvaroAccess)
{
    emscripten::function("kelvaroAccessKey", &pageKey);
    emscripten::function("kelvaroAccessPress", &pagePress);
    emscripten::function("kelvaroAccessSetValue", &pageSetValue);
    emscripten::function("kelvaroAccessFocus", &pageFocus);
}

} // namespace

void showToScreenReaders(QWidget *form)
{
    auto *overlay = new AccessOverlay(form);
    EM_ASM({ kelvaroAccess.connect(Module); });
    overlay->settle();
}
