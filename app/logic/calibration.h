#pragma once

#include <QChar>
#include <QString>

class QLocale;

// The linear pixel-to-wavelength relation that the learner is meant to find
// from the five mercury lines, and the texts the window makes of it.
namespace Calibration {

inline constexpr int FirstPixel = 0;
inline constexpr int LastPixel = 3000;

// Nanometres per magnifier column and at column 0. Kept in extended
// precision: the wavelength is computed in 80-bit arithmetic so that its
// 15-digit text is the exact decimal value for every pixel.
inline constexpr long double Slope = 0.097019L;
inline constexpr long double Offset = 388.9538L;

// The overview picture shows the spectrum at one third of the magnifier's scale.
int overviewColumn(int pixel);

// The pixel whose overview marker stands in this column, the middle one of
// the three that share it. Columns beyond the picture give pixels beyond
// the ends, which the scroll bar then clamps.
int pixelAtOverviewColumn(int column);

long double wavelength(int pixel);

// General number format with 15 significant digits: no trailing zeros, no
// exponent for these magnitudes, the given decimal separator.
QString wavelengthText(int pixel, QChar decimalSeparator);

// The first character of the locale's decimal separator, or '.' where the
// locale uses more than one character for it.
QChar decimalSeparatorOf(const QLocale &locale);

} // namespace Calibration
