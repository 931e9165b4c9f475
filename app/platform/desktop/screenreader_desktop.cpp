#include "screenreader.h"

#include <QAccessible>

bool screenReaderListens()
{
    return QAccessible::isActive();
}
