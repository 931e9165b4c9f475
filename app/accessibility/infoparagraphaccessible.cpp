#include "infoparagraphaccessible.h"

#include "infodocumentaccessible.h"

InfoParagraphAccessible::InfoParagraphAccessible(InfoDocumentAccessible *document, int line)
    : ChildAccessible(document)
    , m_document(document)
    , m_line(line)
{
}

QRect InfoParagraphAccessible::rect() const { return m_document->lineRect(m_line); }
QAccessible::Role InfoParagraphAccessible::role() const { return QAccessible::Paragraph; }

QAccessible::State InfoParagraphAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.multiLine = true;
    state.invisible = m_document->state().invisible;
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
    return m_document->lineText(m_line);
}

QRect InfoParagraphAccessible::screenRect() const
{
    return rect();
}
