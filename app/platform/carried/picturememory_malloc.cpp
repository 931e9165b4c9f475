#include "picturememory.h"

#include <cstdlib>

// Windows has no huge pages for ordinary programs (they need a privilege
// that schools do not grant), and a page's memory is one block that the
// browser hands out as it grows, so there the pictures come from the
// system's allocator, which commits what it hands out.
uchar *allocatePictureMemory(size_t length)
{
    return static_cast<uchar *>(std::malloc(length));
}

void freePictureMemory(void *pixels)
{
    std::free(pixels);
}
