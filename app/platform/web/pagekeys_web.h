#pragma once

#include <QObject>

#include <string>

class AccessOverlay;
class QWidget;

// The keys pressed on the page's elements of the controls (access.js),
// handed to Qt's keyboard focus as a platform hands its keys: the keys that
// the program answers; all others, with the browser's own shortcuts (zoom,
// a new tab), stay with the browser.
class PageKeys : public QObject
{
public:
    PageKeys(QWidget *form, AccessOverlay *overlay);
    ~PageKeys() override;

    // Whether the program took the key.
    bool key(bool down, const std::string &name, bool shift, bool control, bool alt, bool meta, bool repeat);

    // The one that the page's keys go to, while there is one.
    static PageKeys *s_keys;

private:
    QWidget *m_form;
    AccessOverlay *m_overlay;
};
