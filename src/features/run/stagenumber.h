#pragma once

#include <QString>

namespace qv {

// A number as the stage writes it: whole numbers without decimals (12.0 reads 12), others in their shortest
// decimal form (12.5), never in exponent form.
QString stageNumber(double value);

} // namespace qv
