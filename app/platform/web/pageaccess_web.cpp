#include "pageaccess_web.h"

#include "accessoverlay_web.h"
#include "pagekeys_web.h"

#include <emscripten.h>

void showToScreenReaders(QWidget *form)
{
    auto *overlay = new AccessOverlay(form);
    new PageKeys(form, overlay);
    EM_ASM({ kelvaroAccess.connect(Module); });
    overlay->settle();
}
