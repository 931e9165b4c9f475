#include "calibration.h"

#include <QLocale>

namespace Calibration {

long double wavelength(int pixel)
{
    return pixel * Slope + Offset;
}

QString wavelengthText(int pixel, QChar decimalSeparator)
{
    // Qt's number text ignores the C library's locale, which Qt sets from the
    // environment, and every C++ library the program is built with has it.
    // It takes a double: the wavelength's exact decimal has at most nine
    // digits, and a double is off it by less than a tenth of a unit in the
    // fifteenth digit, so both round to the same fifteen digits.
    QString result = QString::number(static_cast<double>(wavelength(pixel)), 'g', 15);
    result.replace(QLatin1Char('.'), decimalSeparator);
    return result;
}

QString relationText(QChar decimalSeparator)
{
    const auto number = [decimalSeparator](long double value) {
        return QString::number(static_cast<double>(value), 'g', 15).replace(QLatin1Char('.'), decimalSeparator);
    };
    return QStringLiteral("λ = %1 nm · Pixel + %2 nm").arg(number(Slope), number(Offset));
}

QChar decimalSeparatorOf(const QLocale &locale)
{
    const QString separator = locale.decimalPoint();
    return separator.size() == 1 ? separator.front() : QLatin1Char('.');
}

} // namespace Calibration
