#include "ui/textsizesteps.h"

#include <array>
#include <cmath>

namespace qv {

namespace {

constexpr std::array<double, 4> stepValues{1.0, 1.25, 1.5, 1.75};
// Sizes come back from the stored JSON as doubles: a step read back counts as that step.
constexpr double sameStep = 1e-9;

} // namespace

TextSizeSteps::TextSizeSteps(QObject *parent) : QObject(parent) {}

QVariantList TextSizeSteps::steps()
{
    QVariantList list;
    for (const double step : stepValues)
        list.append(step);
    return list;
}

double TextSizeSteps::shown(double textScale)
{
    for (const double step : stepValues) {
        if (std::abs(step - textScale) < sameStep)
            return step;
    }
    return stepValues.front();
}

QString TextSizeSteps::label(double step)
{
    return QString::number(std::lround(step * 100)) + QLatin1Char('%');
}

} // namespace qv
