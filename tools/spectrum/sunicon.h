#pragma once

#include <QImage>
#include <QRawFont>

// The program icon: "Sun" in white letters on black, with the coloured fringes
// a prism gives to the edges of a bright object. 32 x 32, 16 colours.
class SunIcon
{
public:
    static constexpr int Size = 32;

    explicit SunIcon(const QRawFont &font);

    // Format_Indexed8 with the 16-colour VGA palette.
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};
