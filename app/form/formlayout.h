#pragma once

#include <QRect>
#include <QSize>

#include <cmath>

// The form's fixed numbers, in logical pixels of the form. The .ui file
// places the controls; these are the numbers that the code and the fitted
// page need beside it.
namespace FormLayout {

// The pixel columns of the spectrum that the scroll bar runs over, and
// where it stands when the program starts.
inline constexpr int FirstPixel = 0;
inline constexpr int LastPixel = 3000;
inline constexpr int StartPixel = 730;

// Everything lies on one panel, placed this far from the form's edges on
// every side: the form's least size, which a page fits to its screen.
inline constexpr int Margin = 8;
inline constexpr QSize PanelSize(1037, 705);
inline constexpr QSize Size(PanelSize.width() + 2 * Margin, PanelSize.height() + 2 * Margin);

// Outer bounds, frame included, when the window is neither maximized nor
// minimized.
inline constexpr QRect NormalBounds(52, 126, 1179, 1000);

// Magnifier-picture column p stands at this viewport column; the marker
// stands one column left of it, over the viewport's height.
inline constexpr int MagnifierAnchor = 133;
inline constexpr QRect MagnifierMarker(MagnifierAnchor - 1, 0, 1, 313);

// The overview picture shows the spectrum at one third of the magnifier's
// scale; its marker runs over the picture's spectrum band.
inline constexpr int OverviewDivisor = 3;
inline constexpr int OverviewMarkerTop = 7;
inline constexpr int OverviewMarkerHeight = 213;

inline int overviewColumn(int pixel)
{
    return static_cast<int>(std::nearbyint(pixel / double(OverviewDivisor)));
}

// The pixel whose overview marker stands in this column, the middle one of
// the three that share it. Columns beyond the picture give pixels beyond
// the ends, which the scroll bar then clamps.
inline constexpr int pixelAtOverviewColumn(int column)
{
    return OverviewDivisor * column;
}

} // namespace FormLayout
