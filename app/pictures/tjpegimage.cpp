#include "tjpegimage.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to the call that started the work, which then raises the error. Only
// plain C data lives between setjmp and longjmp.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jumpOnError(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about corrupt or missing data would otherwise end in a grey,
// half-decoded picture; they count as errors here.
void jumpOnCorruptData(j_common_ptr cinfo, int level)
{
    if (level < 0)
        jumpOnError(cinfo);
}

class Decompressor
{
public:
    explicit Decompressor(const QByteArray &data)
        : data(data)
    {
        cinfo.err = jpeg_std_error(&errors.base);
        errors.base.error_exit = jumpOnError;
        errors.base.emit_message = jumpOnCorruptData;
        errors.message[0] = '\0';
        jpeg_create_decompress(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    [[noreturn]] void fail() const { throw EInvalidGraphic(std::string("JPEG: ") + errors.message); }

    const QByteArray &data;
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
};

// Reads the header; false when libjpeg found an error.
bool readHeader(Decompressor &d)
{
    if (setjmp(d.errors.jump))
        return false;
    // Even an empty source is an error that libjpeg reports by jumping.
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char *>(d.data.constData()),
                 static_cast<unsigned long>(d.data.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    return true;
}

bool decodeInto(Decompressor &d, QImage &image)
{
    if (setjmp(d.errors.jump))
        return false;
    // Library defaults otherwise: accurate integer IDCT, smooth upsampling.
    d.cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = image.scanLine(int(d.cinfo.output_scanline));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

} // namespace

std::unique_ptr<TJPEGImage> TJPEGImage::load(QByteArray data)
{
    Decompressor d(data);
    if (!readHeader(d))
        d.fail();
    if (d.cinfo.jpeg_color_space != JCS_YCbCr || d.cinfo.num_components != 3)
        throw EInvalidGraphic("JPEG: only colour pictures are supported, not greyscale or CMYK");
    if (d.cinfo.progressive_mode)
        throw EInvalidGraphic("JPEG: progressive pictures are not supported");
    if (d.cinfo.image_width > MaxPictureSide || d.cinfo.image_height > MaxPictureSide)
        throw EInvalidGraphic("JPEG: picture size out of range");
    const QSize size(int(d.cinfo.image_width), int(d.cinfo.image_height));
    return std::unique_ptr<TJPEGImage>(new TJPEGImage(std::move(data), size));
}

std::unique_ptr<TJPEGImage> TJPEGImage::fromResource(const QString &path)
{
    return load(resourceData(path));
}

const QImage &TJPEGImage::decoded()
{
    if (m_image.isNull()) {
        QImage image = newPicture(m_size);
        if (image.isNull())
            throw EInvalidGraphic("JPEG: out of memory");
        Decompressor d(m_data);
        if (!readHeader(d) || !decodeInto(d, image))
            d.fail();
        m_image = std::move(image);
        ++m_decodeCount;
    }
    return m_image;
}

void TJPEGImage::draw(QPainter &painter, const QRect &area)
{
    drawPicture(painter, decoded(), area);
}
