#pragma once

#include <QList>
#include <QString>

struct SolarLine
{
    double wavelengthAngstrom = 0.0;
    // Negative when the table gives no equivalent width for the line.
    double equivalentWidthMilliAngstrom = -1.0;
};

// The solar line list (wavelength in Å in air, equivalent width in mÅ, species).
class SolarLineTable
{
public:
    bool load(const QString &path);
    const QList<SolarLine> &lines() const { return m_lines; }
    QString errorString() const { return m_error; }

private:
    QList<SolarLine> m_lines;
    QString m_error;
};
