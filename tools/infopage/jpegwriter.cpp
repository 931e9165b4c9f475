#include "jpegwriter.h"

#include <QByteArray>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

constexpr int kQuality = 80;
constexpr int kDotsPerInch = 300;
constexpr UINT8 kDensityUnitDotsPerInch = 1;

struct ErrorHandler
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto *handler = reinterpret_cast<ErrorHandler *>(info->err);
    (*info->err->format_message)(info, handler->message);
    std::longjmp(handler->jump, 1);
}

// Kept apart from the caller so that no local object of the function that
// calls setjmp changes before a longjmp can arrive.
bool compress(jpeg_compress_struct &info, ErrorHandler &handler, const QImage &rgb,
              unsigned char **output, unsigned long *outputSize)
{
    if (setjmp(handler.jump))
        return false;

    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, outputSize);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;

    // The library's defaults are what the file must be: YCbCr with Y sampled
    // 2 x 2 and Cb, Cr 1 x 1, quantisation tables 0 and 1, the example Huffman
    // tables (no optimisation), one interleaved scan, no restart markers, the
    // integer DCT and a JFIF 1.01 header without thumbnail.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    info.density_unit = kDensityUnitDotsPerInch;
    info.X_density = kDotsPerInch;
    info.Y_density = kDotsPerInch;

    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool JpegWriter::write(const QImage &image, const QString &path, QString *error)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    ErrorHandler handler{};
    info.err = jpeg_std_error(&handler.manager);
    handler.manager.error_exit = onError;

    unsigned char *output = nullptr;
    unsigned long outputSize = 0;
    const bool compressed = compress(info, handler, rgb, &output, &outputSize);
    jpeg_destroy_compress(&info);
    if (!compressed) {
        // After an error the memory destination may already have released the
        // buffer it handed out, so it is not freed here.
        *error = QString::fromLocal8Bit(handler.message);
        return false;
    }
    const QByteArray bytes(reinterpret_cast<const char *>(output), qsizetype(outputSize));
    std::free(output);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
