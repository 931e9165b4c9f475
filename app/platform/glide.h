#pragma once

#include <functional>

class QObject;

// A movement in steps with a pause between them: advance() makes one step
// and says whether another follows. On a desktop the pauses block, so that
// a click's movement is over before the next input is read. A page must never block: the browser would show only the last
// step. There the steps run from a timer that belongs to owner, and glide
// returns after the first one.
void glide(QObject *owner, int pauseMs, std::function<bool()> advance);

// Makes the rest of owner's running movement at once, so that a new one
// starts where it was headed; nothing runs on a desktop by then.
void finishGlide(QObject *owner);
