#pragma once

#include "accessibletext.h"
#include "childaccessible.h"

class InfoLines;

// One paragraph of the info page's text.
class InfoParagraphAccessible : public ChildAccessible, public AccessibleText
{
public:
    InfoParagraphAccessible(QAccessibleInterface *parent, const InfoLines *page, int line);

    using ChildAccessible::text;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    using AccessibleText::text;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;

protected:
    QString wholeText() const override;
    QRect screenRect() const override;

private:
    const InfoLines *m_page;
    int m_line;
};
