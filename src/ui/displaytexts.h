#pragma once

#include "api/enums.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace qv {

class L10n;

// Time and number texts shared by every screen, so a date or a score reads the same everywhere.

// "just now", "5 min ago", "3 h ago", "yesterday", "2 days ago", then the date ("5 Mar"). Counts elapsed
// time against LocalClock, not calendar days. An invalid time gives the empty text.
QString relativeTime(const QDateTime &time);

// "5 Mar 2025, 3:07 PM" in local time, in English whatever the machine's locale. Invalid: the empty text.
QString dateTime(const QDateTime &time);

// A percentage without its sign: "–" for none, whole from 10 up and for 0, else one decimal ("7.5").
QString percent(std::optional<double> value);

// Milliseconds as seconds without a unit: one decimal below 10 000 ms ("4.2"), whole from there ("13").
QString seconds(qint64 ms);

// "Gold", "Silver", "Bronze" from the catalogue; the empty text for no badge.
QString badgeLabel(LiveBadge badge);
QString badgeLabel(LiveBadge badge, const L10n &texts);

} // namespace qv
