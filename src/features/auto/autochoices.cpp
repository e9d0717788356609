/*
 * Supplies the auto settings panel with choice lists, labels and edited copies. Each method works
 * on its arguments alone and keeps nothing between calls. Both lists pass through withCurrent, so
 * a current value outside the fixed choices can still be shown as selected.
 */
#include "features/auto/autochoices.h"

#include "l10n/l10n.h"

#include <algorithm>

namespace qv {
namespace {

QVariantList withCurrent(QList<int> values, int current)
{
    // For the pause list, a current value of 12 gives 5, 8, 10, 12, 15, 20, 30; a current 10 is
    // already there and is not added twice.
    if (!values.contains(current))
        values.append(current);
    std::sort(values.begin(), values.end());
    QVariantList out;
    for (int value : values)
        out.append(value);
    return out;
}

} // namespace

AutoChoices::AutoChoices(QObject *parent) : QObject(parent) {}

QVariantList AutoChoices::pauseChoices(const AutoSettings &settings)
{
    return withCurrent({5, 8, 10, 15, 20, 30}, settings.revealSeconds);
}

QVariantList AutoChoices::startChoices(const AutoSettings &settings)
{
    return withCurrent({0, 60, 120, 300, 600}, settings.autoStartSeconds);
}

QString AutoChoices::pauseLabel(int seconds)
{
    return l10n().secondsShort(seconds);
}

QString AutoChoices::startLabel(int seconds)
{
    if (seconds == 0)
        return l10n().whenIPressStart();
    // 120 is shown as 2 minutes, while 90 is no whole minute and falls through to seconds.
    if (seconds > 0 && seconds % 60 == 0)
        return l10n().autoStartAfter(seconds / 60);
    return l10n().secondsShort(seconds);
}

bool AutoChoices::runsAlone(const AutoSettings &settings)
{
    // A delay of 0 means the first question waits for Start, so someone is still needed.
    return settings.autoReveal && settings.autoNext && settings.autoStartSeconds > 0;
}

AutoSettings AutoChoices::withAutoReveal(const AutoSettings &settings, bool on)
{
    return settings.copyWith({.autoReveal = on});
}

AutoSettings AutoChoices::withAutoNext(const AutoSettings &settings, bool on)
{
    return settings.copyWith({.autoNext = on});
}

AutoSettings AutoChoices::withRevealSeconds(const AutoSettings &settings, int seconds)
{
    return settings.copyWith({.revealSeconds = seconds});
}

AutoSettings AutoChoices::withAutoStartSeconds(const AutoSettings &settings, int seconds)
{
    return settings.copyWith({.autoStartSeconds = seconds});
}

} // namespace qv
