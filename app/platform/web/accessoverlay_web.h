#pragma once

#include "pageaccess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAccessibleEvent;
class QAccessibleInterface;
class QWidget;

// The page's elements over the form's controls (access.js), told what the
// controls are and where they are drawn whenever Qt's accessibility tree or
// the focus changes, with the page's focus on the focused control's
// element; and what is spoken beyond that: the slider's settled position
// and the info page's coming and going. A screen reader's presses, values
// and focus on the elements go to the controls.
class AccessOverlay : public QObject
{
public:
    explicit AccessOverlay(QWidget *form);
    ~AccessOverlay() override;

    // The form, where the page's keys go while no other window has Qt's
    // keyboard focus.
    QWidget *form() const { return m_form; }

    void press(int index);
    void setValue(int index, int value);
    void focus(int index);

    // Tells the page the controls, with the slider's position if it
    // settled away from the slider.
    void settle();
    // Tells the page at once a change that waits for the next turn.
    void renderPending();

    // The one that the page's elements talk to, while there is one.
    static AccessOverlay *s_overlay;

private:
    static void accessibilityChanged(QAccessibleEvent *event);
    QAccessibleInterface *interfaceAt(int index) const;
    void render();
    void renderNodes(const QList<PageAccess::Node> &nodes);

    QWidget *m_form;
    QTimer m_render;
    QTimer m_settle;
    QList<QPointer<QWidget>> m_widgets;
    QString m_spokenPosition;
    bool m_pageShown = false;
    bool m_rendered = false;
};
