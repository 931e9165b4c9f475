#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <stdexcept>

class QPainter;
class QRect;

// A picture that a TImage shows at its natural size at its top left.
class TGraphic
{
public:
    virtual ~TGraphic() = default;

    virtual QSize size() const = 0;
    // Paints the part of the picture inside area (picture coordinates, which
    // are the painter's) and may skip everything outside it.
    virtual void draw(QPainter &painter, const QRect &area) = 0;
};

// Larger pictures are refused before any pixel memory is allocated: a few
// bytes of a damaged header must not claim gigabytes.
inline constexpr int MaxPictureSide = 32768;

// Raised for picture data that cannot be read: truncated, corrupt or of a
// kind the program does not take.
class EInvalidGraphic : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Draws the part area of picture at its own place in the painter's
// coordinates. On a fractionally scaled device each device pixel shows the
// picture pixel that its centre lies in, whatever part of the picture a
// repaint draws: Qt's scaled drawing picks the picture pixel from the edges
// of the part drawn and of the clip, so a part repainted alone could show a
// neighbouring row or column where the whole picture shows another.
// Drawn smaller than one device pixel per picture pixel, as in a page on a
// small screen, each device pixel shows the mean of the picture pixels it
// covers instead.
void drawPicture(QPainter &painter, const QImage &picture, const QRect &area);

// The bytes of a compiled-in picture. Pictures are stored uncompressed, so
// this refers to the program's own data without copying it. Throws
// EInvalidGraphic when there is no such resource.
QByteArray resourceData(const QString &path);

// A new 32-bit picture of this size, its memory committed in one step (on
// Linux from 2 MiB on huge pages where the kernel offers them; see
// picturememory.h). The pictures are megabytes large; letting the first
// writes fault in their pages one at a time costs several times the work of
// filling them, most of all on virtual machines. Returns a null image when
// memory is short.
QImage newPicture(QSize size);
