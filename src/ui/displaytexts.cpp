/*
 * Formats times, percentages, durations and badges as short texts for display. Dates go through
 * one fixed English locale, while numbers are rounded here before they are written, so halves go
 * away from zero. Badge names come from the translation catalogue, either the program's or one
 * passed in.
 */
#include "ui/displaytexts.h"

#include "core/localclock.h"
#include "l10n/l10n.h"

#include <QLocale>
#include <cmath>

namespace qv {
namespace {

constexpr qint64 minuteMs = qint64(60) * 1000;
constexpr qint64 hourMs = 60 * minuteMs;
constexpr qint64 dayMs = 24 * hourMs;

// n / d for d > 0, to the nearest whole number, halves away from zero; exact, and safe at the extremes.
qint64 divRound(qint64 n, qint64 d)
{
    // Comparing twice the remainder with d avoids adding half of d to n, which could overflow. For
    // 4250 / 100, q is 42 and r is 50, so 100 >= 100 gives 43; -4250 gives -43.
    const qint64 q = n / d;
    const qint64 r = n % d;
    if (r >= 0 ? 2 * r >= d : -2 * r >= d)
        return q + (n < 0 ? -1 : 1);
    return q;
}

// A number with 0 or 1 decimals, halves away from zero, never "-0".
QString fixed(double value, int decimals)
{
    const double scale = decimals == 0 ? 1.0 : 10.0;
    double rounded = std::round(value * scale);
    // Negative zero equals 0.0, so the assignment drops the sign that a value such as -0.04 keeps
    // through rounding.
    if (rounded == 0.0)
        rounded = 0.0;
    return QString::number(rounded / scale, 'f', decimals);
}

QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QString relativeTime(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    const qint64 elapsed = LocalClock::nowMs() - time.toMSecsSinceEpoch();
    // A time ahead of the clock gives a negative difference and also lands here.
    if (elapsed < minuteMs)
        return QStringLiteral("just now");
    if (elapsed < hourMs)
        return QString::number(elapsed / minuteMs) + QStringLiteral(" min ago");
    if (elapsed < dayMs)
        return QString::number(elapsed / hourMs) + QStringLiteral(" h ago");
    const qint64 days = elapsed / dayMs;
    // Covers 24 up to 48 elapsed hours, wherever midnight falls.
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return QString::number(days) + QStringLiteral(" days ago");
    return english().toString(time.toLocalTime(), QStringLiteral("d MMM"));
}

QString dateTime(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    // Qt writes the upper-case AM/PM for "AP".
    return english().toString(time.toLocalTime(), QStringLiteral("d MMM yyyy, h:mm AP"));
}

QString percent(std::optional<double> value)
{
    // NaN and infinities show the same dash as a missing value.
    if (!value || !std::isfinite(*value))
        return QStringLiteral("–");
    const double v = *value;
    return fixed(v, v == 0.0 || v >= 10.0 ? 0 : 1);
}

QString seconds(qint64 ms)
{
    if (ms >= 10'000)
        return QString::number(divRound(ms, 1000));
    // Whole tenths, so the text is exact for any count of milliseconds.
    const qint64 tenths = divRound(ms, 100);
    // The sign is written apart because -50 ms is -1 tenth, and -1 / 10 is 0, which would lose the
    // minus.
    const qint64 abs = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / 10) + QLatin1Char('.') +
           QString::number(abs % 10);
}

QString badgeLabel(LiveBadge badge)
{
    return badgeLabel(badge, l10n());
}

QString badgeLabel(LiveBadge badge, const L10n &texts)
{
    switch (badge) {
    case LiveBadge::Gold:
        return texts.badgeGold();
    case LiveBadge::Silver:
        return texts.badgeSilver();
    case LiveBadge::Bronze:
        return texts.badgeBronze();
    case LiveBadge::None:
        break;
    }
    return {};
}

} // namespace qv
