#pragma once

#include <QImage>

// The comparison spectrum of a mercury vapour lamp: black, with five emission
// lines and their glow, painted over the overview's rows 138 to 208.
class MercuryBand
{
public:
    static constexpr int Top = 138;
    static constexpr int Bottom = 208;

    static void paint(QImage &overview, int lastColumn);
};
