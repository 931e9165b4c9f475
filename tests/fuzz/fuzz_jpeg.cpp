// Any bytes given to the JPEG picture class either load and decode, or end
// in EInvalidGraphic at loading or at decoding; anything else is a fault.
#include "tjpegimage.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A header may promise up to 65500 x 65500 pixels in a few bytes; decoding
// that would only measure the machine's memory, so such pictures are loaded
// but not decoded.
constexpr qint64 MaxDecodedPixels = 4096 * 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Not copied, so that reading past the end is caught at the last byte.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto picture = TJPEGImage::load(bytes);
        if (qint64(picture->size().width()) * picture->size().height() <= MaxDecodedPixels) {
            const QImage &image = picture->decoded();
            if (image.size() != picture->size() || picture->decodeCount() != 1)
                std::abort();
        }
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
