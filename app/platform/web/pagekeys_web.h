#pragma once

#include <string>

class QWidget;

// The keys pressed on the page's elements of the controls (access.js),
// handed to Qt's keyboard focus as a platform hands its keys: the keys that
// the program answers; all others, with the browser's own shortcuts (zoom,
// a new tab), stay with the browser.
namespace PageKeys {

// Whether the program took the key. The keys go where Qt's keyboard focus
// is: to the form, or to a message over it.
bool handOver(QWidget *form, bool down, const std::string &name, bool shift, bool control, bool alt, bool meta,
              bool repeat);

} // namespace PageKeys
