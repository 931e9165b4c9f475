#pragma once

#include "expected.h"

#include <QString>

#include <algorithm>

// What the view must show, worked out by the tests themselves from the
// expected numbers.

// The wavelength text of the readout at pixel p, worked out in millionths
// of a nanometre, where the calibration is exact.
inline QString expectedWavelength(int p, QChar separator)
{
    const qint64 millionths = Expected::FirstWavelengthMillionths + qint64(Expected::WavelengthStepMillionths) * p;
    QString fraction = QStringLiteral("%1").arg(millionths % 1000000, 6, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString whole = QString::number(millionths / 1000000);
    return fraction.isEmpty() ? whole : whole + separator + fraction;
}

// The overview column of pixel p's marker: p's third, rounded.
inline int expectedOverviewColumn(int p)
{
    return (p + Expected::OverviewDivisor / 2) / Expected::OverviewDivisor;
}

// The position a press in this overview column leads to: the middle one of
// the column's pixels, clamped to the scroll bar's range beyond the
// picture's ends.
inline int expectedPositionAtColumn(int column)
{
    return std::clamp(Expected::OverviewDivisor * column, Expected::FirstPixel, Expected::LastPixel);
}
