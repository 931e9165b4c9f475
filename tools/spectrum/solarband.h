#pragma once

#include "solarlinetable.h"

#include <QList>
#include <QRgb>

// The solar spectrum at magnifier scale: one colour per column, violet to red.
class SolarBand
{
public:
    static constexpr int Columns = 3000;

    explicit SolarBand(const QList<SolarLine> &lines);

    QRgb column(int p) const { return m_colours.at(p); }

private:
    QList<double> transmission(const QList<SolarLine> &lines) const;
    QList<QRgb> colours(const QList<double> &transmission) const;

    QList<QRgb> m_colours;
};
