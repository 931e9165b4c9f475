#include "infoparagraphaccessible.h"

#include "infolines.h"

InfoParagraphAccessible::InfoParagraphAccessible(QAccessibleInterface *parent, const InfoLines *page, int line)
    : ChildAccessible(parent)
    , m_page(page)
    , m_line(line)
{
}

QRect InfoParagraphAccessible::rect() const { return m_page->lineRect(parent()->rect(), m_line); }
QAccessible::Role InfoParagraphAccessible::role() const { return QAccessible::Paragraph; }

QAccessible::State InfoParagraphAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.multiLine = true;
    state.invisible = parent()->state().invisible;
    return state;
}

void *InfoParagraphAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
}

int InfoParagraphAccessible::cursorPosition() const { return 0; }
void InfoParagraphAccessible::setCursorPosition(int) {}

QString InfoParagraphAccessible::wholeText() const
{
    return m_page->lineText(m_line);
}

QRect InfoParagraphAccessible::screenRect() const
{
    return rect();
}
