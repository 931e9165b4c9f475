#include "calibration.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace Calibration {

int overviewColumn(int pixel)
{
    return static_cast<int>(std::nearbyint(pixel / 3.0));
}

long double wavelength(int pixel)
{
    return pixel * Slope + Offset;
}

QString wavelengthText(int pixel, QChar decimalSeparator)
{
    // to_chars, unlike printf, ignores the C library's locale, which Qt sets
    // from the environment.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, wavelength(pixel),
                                   std::chars_format::general, 15).ptr;
    QString result = QString::fromLatin1(text, end - text);
    result.replace(QLatin1Char('.'), decimalSeparator);
    return result;
}

QChar decimalSeparatorOf(const QLocale &locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.front() : QLatin1Char('.');
}

} // namespace Calibration
