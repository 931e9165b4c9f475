#include "restoredbounds.h"

// A page has no window frames, and the form fills the page instead of
// keeping bounds of its own.
bool RestoredBounds::framesKnown()
{
    return false;
}

QMargins RestoredBounds::frameMargins() const
{
    return {};
}
