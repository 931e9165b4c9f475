#include "screenreader.h"

bool screenReaderListens()
{
    return false;
}
