/*
 * Writes a double as text: 12.0 gives "12", 12.5 gives "12.5", and infinities and NaN go straight
 * to QString::number.
 */
#include "features/run/stagenumber.h"

#include <QLocale>
#include <cmath>

namespace qv {

QString stageNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace qv
