#pragma once

#include <QtGlobal>

#include <cstddef>

// Memory for a picture's pixels, committed at once, or null when memory is
// short. Each system's file says how it gets it.
uchar *allocatePictureMemory(size_t length);

// Gives back what allocatePictureMemory gave; a QImage cleanup function.
void freePictureMemory(void *pixels);
