// Any bytes given to the bitmap loader either make a picture of the size the
// header promised or end in EInvalidGraphic; anything else is a fault. The
// same bytes go to the reader of the build's ready-made pixels, and every
// picture made is converted back to the bytes it came from or would make.
#include "tbitmap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    try {
        const auto picture = TBitmap::load(bytes);
        if (picture->image().size() != picture->size() || picture->size().isEmpty())
            std::abort();
        const QByteArray pixels = picture->toPixels();
        if (TBitmap::fromPixels(pixels)->image() != picture->image())
            std::abort();
    } catch (const EInvalidGraphic &) {
    }
    try {
        const auto picture = TBitmap::fromPixels(bytes);
        if (picture->image().size() != picture->size() || picture->size().isEmpty()
            || picture->toPixels() != bytes)
            std::abort();
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
