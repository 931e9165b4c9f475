// Any bytes given to the bitmap loader either make a picture of the size the
// header promised or end in EInvalidGraphic; anything else is a fault.
#include "tbitmap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const auto picture = TBitmap::load(QByteArrayView(data, qsizetype(size)));
        if (picture->image().size() != picture->size() || picture->size().isEmpty())
            std::abort();
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
