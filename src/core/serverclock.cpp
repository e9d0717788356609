/*
 * Estimates the server's time as the local time plus one stored offset. noteMs() and note() learn
 * the offset by subtracting the local time at the moment of the call from the server's time, and
 * nowMs() adds it back to the local time of its own call. A flag kept beside the offset gives hub
 * times precedence over header dates. Header dates are split into words, told apart by word count
 * and checked field by field, without any locale.
 */
#include "core/serverclock.h"

#include "core/localclock.h"

#include <QDate>
#include <QList>
#include <array>

namespace qv {
namespace {

struct State {
    qint64 offsetMs = 0;
    bool hubClockSeen = false;
};

State &state()
{
    static State s;
    return s;
}

constexpr std::array<const char *, 7> kShortDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char *, 7> kLongDays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                "Friday", "Saturday", "Sunday"};
constexpr std::array<const char *, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <size_t N> bool isOneOf(QByteArrayView word, const std::array<const char *, N> &names)
{
    for (const char *name : names) {
        if (word == QByteArrayView(name))
            return true;
    }
    return false;
}

// Matches the exact spelling, capital included, and returns 1 for "Jan" up to 12 for "Dec".
std::optional<int> monthOf(QByteArrayView word)
{
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (word == QByteArrayView(kMonths[i]))
            return int(i) + 1;
    }
    return std::nullopt;
}

// Only ASCII digits, of an allowed length; no signs, no spaces, no locale.
std::optional<int> digits(QByteArrayView text, qsizetype minLength, qsizetype maxLength)
{
    if (text.size() < minLength || text.size() > maxLength)
        return std::nullopt;
    // Cannot overflow with the lengths used here, which are at most 4 digits.
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Clock {
    int hour, minute, second;
};

std::optional<Clock> clockOf(QByteArrayView text)
{
    // The size check comes first, so the fixed positions read below exist: "08:49:37" has its
    // colons at 2 and 5.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    const auto h = digits(text.sliced(0, 2), 2, 2);
    const auto m = digits(text.sliced(3, 2), 2, 2);
    const auto s = digits(text.sliced(6, 2), 2, 2);
    // 60 is a leap second: counted as the last second of the minute.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60)
        return std::nullopt;
    // "23:59:60" thus gives 23, 59 and 59, and does not run over into the next day.
    return Clock{*h, *m, std::min(*s, 59)};
}

std::optional<qint64> msOf(int year, int month, int day, const Clock &clock)
{
    // QDate rejects days the month does not have, such as 31 April, which the digit checks let
    // through.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // Whole days since 1 January 1970, negative before it. For 2 January 1970 at 00:00:01 this is
    // 1, and the result below is 86,400,000 + 1,000 = 86,401,000 ms.
    const qint64 days = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    return ((days * 24 + clock.hour) * 60 + clock.minute) * 60'000 + qint64(clock.second) * 1000;
}

// A two-digit year is the one closest to now that is not more than 50 years ahead.
int fullYear(int twoDigits)
{
    const int thisYear = QDateTime::fromMSecsSinceEpoch(LocalClock::nowMs(), Qt::UTC).date().year();
    // In 2024, 30 gives 2030 and stays; 94 gives 2094, which is beyond 2074, and becomes 1994.
    int year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 50)
        year -= 100;
    return year;
}

// Runs of spaces count as one separator, so no empty words come out. The words are views into the
// given text and are valid only as long as it is.
QList<QByteArrayView> wordsOf(QByteArrayView text)
{
    QList<QByteArrayView> words;
    qsizetype start = -1;
    // Goes one step past the end so that the last word is closed too; the size test comes first
    // and keeps text[i] from being read there.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text[i] == ' ';
        if (space && start >= 0) {
            words.append(text.sliced(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

} // namespace

void ServerClock::noteMs(qint64 serverMs)
{
    if (serverMs <= 0)
        return;
    // A server time of 10,000 at local time 9,400 stores 600, which nowMs() then adds to later
    // local times.
    state().offsetMs = serverMs - LocalClock::nowMs();
    state().hubClockSeen = true;
}

void ServerClock::note(const QByteArray &dateHeader)
{
    if (dateHeader.isEmpty() || state().hubClockSeen)
        return;
    // A date that cannot be read leaves the last offset in place.
    if (const auto ms = parseHttpDate(dateHeader))
        state().offsetMs = *ms - LocalClock::nowMs();
}

QDateTime ServerClock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

qint64 ServerClock::nowMs()
{
    return LocalClock::nowMs() + state().offsetMs;
}

qint64 ServerClock::offsetMs()
{
    return state().offsetMs;
}

bool ServerClock::hubClockSeen()
{
    return state().hubClockSeen;
}

void ServerClock::reset()
{
    state() = State();
}

// Each format has its own word count, with the trailing comma of the day name as a second sign.
// The day name must be a known one but is not compared with the date.
std::optional<qint64> ServerClock::parseHttpDate(QByteArrayView text)
{
    const QList<QByteArrayView> w = wordsOf(text.trimmed());
    if (w.size() == 6 && w[0].endsWith(',')) {
        // IMF-fixdate: Sun, 06 Nov 1994 08:49:37 GMT
        const auto day = digits(w[1], 1, 2);
        const auto month = monthOf(w[2]);
        const auto year = digits(w[3], 4, 4);
        const auto clock = clockOf(w[4]);
        if (!isOneOf(w[0].chopped(1), kShortDays) || !day || !month || !year || !clock || w[5] != "GMT")
            return std::nullopt;
        // The example date above comes out as 784,111,777,000.
        return msOf(*year, *month, *day, *clock);
    }
    if (w.size() == 4 && w[0].endsWith(',')) {
        // RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
        const QByteArrayView date = w[1];
        // Checked before slicing, so that the day, month and year positions below exist.
        if (date.size() != 9 || date[2] != '-' || date[6] != '-')
            return std::nullopt;
        const auto day = digits(date.sliced(0, 2), 2, 2);
        const auto month = monthOf(date.sliced(3, 3));
        const auto year = digits(date.sliced(7, 2), 2, 2);
        const auto clock = clockOf(w[2]);
        if (!isOneOf(w[0].chopped(1), kLongDays) || !day || !month || !year || !clock || w[3] != "GMT")
            return std::nullopt;
        return msOf(fullYear(*year), *month, *day, *clock);
    }
    // A one-digit day is padded with a second space in this format; wordsOf() swallows it, so the
    // count is still 5. There is no zone word, and the time is taken as UTC like the others.
    if (w.size() == 5) {
        // asctime: Sun Nov  6 08:49:37 1994
        const auto month = monthOf(w[1]);
        const auto day = digits(w[2], 1, 2);
        const auto clock = clockOf(w[3]);
        const auto year = digits(w[4], 4, 4);
        if (!isOneOf(w[0], kShortDays) || !month || !day || !clock || !year)
            return std::nullopt;
        return msOf(*year, *month, *day, *clock);
    }
    return std::nullopt;
}

} // namespace qv
