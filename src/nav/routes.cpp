/*
 * Builds location strings from a route and its ids. The named helpers hand their id to location,
 * which walks the pattern's segments from the route table and encodes each value, so an id
 * containing a slash still comes back as one segment when matchRoute splits and decodes the path.
 */
#include "nav/routes.h"

#include <cstring>

namespace qv {

QString Routes::encodeComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // strchr also finds the terminating null of its list, so without the check on c a null
        // byte would be kept unencoded.
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          (c != 0 && std::strchr("-_.!~*'()", c) != nullptr);
        if (keep) {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('%');
            // High half first: the slash, byte 0x2F, becomes "%2F".
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

QString Routes::location(Route route, const QStringList &values)
{
    QString out;
    qsizetype next = 0;
    for (const QString &segment : routeRow(route).segments()) {
        out += QLatin1Char('/');
        // Values are used up in order. A missing one yields an empty segment, as in "/start/",
        // which no parameter accepts when matched.
        if (segment.startsWith(QLatin1Char(':')))
            out += encodeComponent(values.value(next++));
        else
            out += segment;
    }
    // The pattern "/" has no segments, so the loop appends nothing for it.
    return out.isEmpty() ? QStringLiteral("/") : out;
}

QString Routes::home()
{
    return location(Route::Home);
}

QString Routes::pastResults()
{
    return home() + QLatin1Char('?') + HomeTabKey + QLatin1Char('=') + HomePastTab;
}

QString Routes::start(const QString &testId)
{
    return location(Route::Start, {testId});
}

QString Routes::run(const QString &sessionId)
{
    return location(Route::Run, {sessionId});
}

QString Routes::result(const QString &sessionId)
{
    return location(Route::Result, {sessionId});
}

QString Routes::show(const QString &sessionId)
{
    return location(Route::Show, {sessionId});
}

} // namespace qv
