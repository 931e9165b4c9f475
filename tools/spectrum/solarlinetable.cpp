#include "solarlinetable.h"

#include <QFile>
#include <QTextStream>

bool SolarLineTable::load(const QString &path)
{
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    const QString header = in.readLine();
    if (!header.startsWith(QLatin1String("wavelength,ew"))) {
        m_error = QStringLiteral("%1: expected the header \"wavelength,ew,id\"").arg(path);
        return false;
    }
    int lineNumber = 1;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        ++lineNumber;
        if (text.trimmed().isEmpty())
            continue;
        // The species id may carry stray spaces or TeX, so only the first two fields are read.
        const QStringList fields = text.split(QLatin1Char(','));
        bool wavelengthOk = false;
        SolarLine line;
        line.wavelengthAngstrom = fields.value(0).trimmed().toDouble(&wavelengthOk);
        const QString ew = fields.value(1).trimmed();
        bool ewOk = true;
        if (!ew.isEmpty())
            line.equivalentWidthMilliAngstrom = ew.toDouble(&ewOk);
        if (!wavelengthOk || !ewOk || fields.size() < 2) {
            m_error = QStringLiteral("%1:%2: malformed line \"%3\"").arg(path).arg(lineNumber).arg(text);
            return false;
        }
        m_lines.append(line);
    }
    if (m_lines.isEmpty()) {
        m_error = QStringLiteral("%1: the table holds no lines").arg(path);
        return false;
    }
    return true;
}
