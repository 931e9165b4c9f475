#pragma once

// The pixel number the view last showed; 0 until the first update.
extern int CurrentPixel;

// Brings everything the spectrum view shows in line with the scroll bar:
// readout, hidden wavelength, magnifier picture and both markers.
void UpdateView();
