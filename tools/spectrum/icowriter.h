#pragma once

#include <QImage>


// Encodes a one-image ICO file with a 4-bit (16-colour) bitmap and an all-opaque
// AND mask, the classic form of a 32 x 32 program icon.
class IcoWriter
{
public:
    // `image` is Format_Indexed8 with at most 16 colours in its table.
    static QByteArray encode(const QImage &image);
};
