// Writes the media query of the pages on which the program asks to turn
// the device (programwindow_web.cpp): a page held upright, taller than
// wide, on which the form is drawn below PageFit::TurnBelow. The page's
// style sheet asks by it from the first paint, while the program loads.
// The program may take a hair more off the scale (PageFit::covering): on a
// page within that hair of the bound it asks once it runs.

#include "formlayout.h"
#include "pagefit.h"

#include <cstdio>

int main()
{
    // PageFit::scale is the least of 1 and the page's sides over the
    // form's, so it falls below a bound under 1 where either side of the
    // page falls below that share of the form's side.
    static_assert(PageFit::TurnBelow < 1);
    const double width = PageFit::TurnBelow * FormLayout::Size.width();
    const double height = PageFit::TurnBelow * FormLayout::Size.height();
    // Fifteen digits: all that a double holds in decimals, and none of the
    // noise beyond them.
    std::printf("(aspect-ratio < 1/1) and (width < %.15gpx), (aspect-ratio < 1/1) and (height < %.15gpx)\n",
                width, height);
    return 0;
}
