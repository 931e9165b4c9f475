#pragma once

// Whether a screen reader listens through Qt's own bridge, so that the form
// itself takes the keyboard where the pupil must read (the info page's
// text) and tells news that no control's focus tells. A page has no such
// bridge: its own elements take the browser's focus and tell the news.
bool screenReaderListens();
