#include "infoparagraphaccessible.h"

#include "infodocumentaccessible.h"

InfoParagraphAccessible::InfoParagraphAccessible(InfoDocumentAccessible *document, int line)
    : m_document(document)
    , m_line(line)
{
}

bool InfoParagraphAccessible::isValid() const { return m_document->isValid(); }
QObject *InfoParagraphAccessible::object() const { return nullptr; }
QWindow *InfoParagraphAccessible::window() const { return m_document->window(); }
QAccessibleInterface *InfoParagraphAccessible::parent() const { return m_document; }
QAccessibleInterface *InfoParagraphAccessible::child(int) const { return nullptr; }
int InfoParagraphAccessible::childCount() const { return 0; }
int InfoParagraphAccessible::indexOfChild(const QAccessibleInterface *) const { return -1; }
QAccessibleInterface *InfoParagraphAccessible::childAt(int, int) const { return nullptr; }
QString InfoParagraphAccessible::text(QAccessible::Text) const { return {}; }
void InfoParagraphAccessible::setText(QAccessible::Text, const QString &) {}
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
