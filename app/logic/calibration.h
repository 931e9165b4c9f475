#pragma once

#include <QChar>
#include <QString>

class QLocale;

// The linear pixel-to-wavelength relation that the learner is meant to find
// from the five mercury lines, and the texts the window makes of it.
namespace Calibration {

// Nanometres per magnifier column and at column 0: the relation that the
// spectrum picture is drawn by and the info page states.
inline constexpr long double Slope = 0.097019L;
inline constexpr long double Offset = 388.9538L;

long double wavelength(int pixel);

// The relation as the info page states it: "λ = 0,097019 nm · Pixel +
// 388,9538 nm" with the given decimal separator.
QString relationText(QChar decimalSeparator);

// General number format with 15 significant digits: no trailing zeros, no
// exponent for these magnitudes, the given decimal separator.
QString wavelengthText(int pixel, QChar decimalSeparator);

// The first character of the locale's decimal separator, or '.' where the
// locale uses more than one character for it.
QChar decimalSeparatorOf(const QLocale &locale);

} // namespace Calibration
