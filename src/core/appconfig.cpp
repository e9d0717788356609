/*
 * Joins base URLs and paths into the addresses of the backend and the auth service. Each address
 * is made by trimming the base, appending the path and parsing the result. Ids must pass through
 * encodeUriComponent before they become part of a path, because the later steps do not escape a
 * slash or question mark in them.
 */
#include "core/appconfig.h"

namespace qv {
namespace {

bool keptInComponent(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("-_.!~*'()").contains(c);
}

// The text is already encoded where it matters; tolerant parsing leaves "%2F" alone, so an encoded slash
// stays inside its segment.
QUrl parse(const QString &text)
{
    return QUrl(text, QUrl::TolerantMode);
}

} // namespace

QString encodeUriComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    // Encoding works on bytes, not characters: "é" is the two bytes C3 A9 in UTF-8 and becomes
    // "%C3%A9".
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    // Room for the longest case, in which each byte turns into three characters.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptInComponent(c)) {
            encoded += QLatin1Char(c);
        } else {
            // Plain char may be signed; without the cast, a byte such as C3 could be negative and
            // its shifted value would index outside hex.
            const auto byte = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

AppConfig::AppConfig(QString apiBase, QString authBase, QString apikey)
    : m_apiBase(std::move(apiBase)), m_authBase(std::move(authBase)), m_apikey(std::move(apikey))
{
}

AppConfig AppConfig::fromBuild()
{
    return AppConfig(QStringLiteral(QV_API_BASE), QStringLiteral(QV_AUTH_BASE),
                     QStringLiteral(QV_AUTH_APIKEY));
}

QUrl AppConfig::resolve(const QString &path) const
{
    return parse(_trim(m_apiBase) + path);
}

QUrl AppConfig::graphqlUri() const
{
    return resolve(QStringLiteral("/graphql"));
}

QUrl AppConfig::liveTestHubUri() const
{
    return resolve(QStringLiteral("/hubs/study/livetest"));
}

QUrl AppConfig::reportUri(const QString &sessionId) const
{
    // An id "a/b" gives the segment "a%2Fb", so it cannot add a path level before "/report.csv".
    return resolve(QStringLiteral("/study/v1/live-tests/") + encodeUriComponent(sessionId) +
                   QStringLiteral("/report.csv"));
}

QUrl AppConfig::supabase(const QString &path) const
{
    return parse(_trim(m_authBase) + path);
}

QString AppConfig::_trim(const QString &url)
{
    // Paths begin with "/", so a base ending in one would give "//graphql". Only one slash is
    // removed, and a base without one is returned unchanged.
    return url.endsWith(QLatin1Char('/')) ? url.chopped(1) : url;
}

} // namespace qv
