#pragma once

#include <QImage>
#include <QRawFont>

// The program icon: "Sun" in white letters on black, with the coloured fringes
// a prism gives to the edges of a bright object. 16 colours; 32 x 32 for the
// program itself, larger for desktop menus.
class SunIcon
{
public:
    static constexpr int Size = 32;

    // `font` is scaled by size / Size from the one of the 32 x 32 icon.
    explicit SunIcon(const QRawFont &font, int size = Size);

    // Format_Indexed8 with the 16-colour VGA palette.
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
