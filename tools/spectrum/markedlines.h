#pragma once

#include <array>

// The 21 dark lines that carry a tick mark (line 8 is a pair with two marks).
// Columns are magnifier columns; widths are the core's full width at half depth.
struct MarkedLine
{
    int number;
    int column;
    double coreWidth;
    double depth;       // fraction of the band's light taken out at the core
    bool flatCore;      // a broad line with a flat floor rather than a Gaussian dip
    double wingDepth;   // extra shallow wings of the broad calcium lines
};

inline constexpr std::array<MarkedLine, 21> kMarkedLines{{
    {1, 45, 8.0, 0.46, true, 0.10},
    {2, 80, 13.0, 0.46, true, 0.10},
    {3, 218, 3.5, 0.30, false, 0.0},
    {4, 347, 3.0, 0.34, false, 0.0},
    {5, 464, 9.0, 0.15, true, 0.0},
    {6, 822, 2.5, 0.22, false, 0.0},
    {7, 1001, 4.0, 0.34, false, 0.0},
    {8, 1316, 2.5, 0.28, false, 0.0},
    {8, 1321, 2.5, 0.32, false, 0.0},
    {9, 1333, 3.0, 0.34, false, 0.0},
    {10, 1422, 3.0, 0.28, false, 0.0},
    {11, 1482, 3.0, 0.26, false, 0.0},
    {12, 1636, 2.5, 0.22, false, 0.0},
    {13, 1688, 2.5, 0.24, false, 0.0},
    {14, 2027, 2.5, 0.20, false, 0.0},
    {15, 2060, 3.0, 0.36, false, 0.0},
    {16, 2067, 3.0, 0.34, false, 0.0},
    {17, 2280, 2.5, 0.22, false, 0.0},
    {18, 2340, 2.5, 0.22, false, 0.0},
    {19, 2461, 2.5, 0.20, false, 0.0},
    {20, 2754, 5.0, 0.38, false, 0.0},
}};
