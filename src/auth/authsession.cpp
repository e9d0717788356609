/*
 * Turns an access token, a refresh token and an optional expiry into a session, and the session
 * into JSON and back. Both JSON readers go through fromTokens(), which decodes the token's claims
 * once and settles the expiry. The accessors then read the kept claims, so a token that cannot be
 * decoded still gives a session, with empty name and e-mail, no company and no permissions. Only
 * the two tokens and the expiry are stored; the claims are decoded anew on reading.
 */
#include "auth/authsession.h"

#include "api/jsontext.h"
#include "core/localclock.h"
#include "core/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace qv {
namespace {

constexpr qint64 kFallbackLifetimeSecs = 3600;
// The range a date-time can hold here: about 100 million days either side of the epoch.
constexpr double kMaxEpochSecs = 8.64e12;

bool isBase64UrlChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Strict base64url: the URL-safe alphabet ("+" and "/" taken as "-" and "_"), missing padding added, a
// length that no padding can complete rejected.
std::optional<QByteArray> decodeBase64Url(QByteArray text)
{
    text.replace('+', '-').replace('/', '_');
    qsizetype dataLength = text.size();
    while (dataLength > 0 && text.at(dataLength - 1) == '=')
        --dataLength;
    const qsizetype padding = text.size() - dataLength;
    for (qsizetype i = 0; i < dataLength; ++i) {
        if (!isBase64UrlChar(text.at(i)))
            return std::nullopt;
    }
    // Five characters leave one over, which carries 6 bits and cannot fill a byte; two left over
    // give one byte, three give two.
    if (dataLength % 4 == 1)
        return std::nullopt;
    // Padding may be left out, but when present it must bring the length to a multiple of four:
    // "QQ" and "QQ==" pass, "QQ=" does not.
    if (padding > 0 && text.size() % 4 != 0)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(
        text.left(dataLength), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                   QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

// The text form of a JSON value, with null and absent values as the four letters "null".
QString textForm(const QJsonValue &value)
{
    return jsonText(value).value_or(QStringLiteral("null"));
}

// Whole seconds since the epoch as local time; nothing when the value is not a usable number.
std::optional<QDateTime> epochSeconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double secs = std::trunc(value.toDouble());
    // The range is checked before the cast because converting a double that does not fit into
    // qint64 is undefined.
    if (!std::isfinite(secs) || std::abs(secs) > kMaxEpochSecs)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(qint64(secs));
}

// Text without an offset is taken as local time, the form storedDateTime() writes; with an offset
// or Z it is converted to local time.
std::optional<QDateTime> parseDateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

std::optional<QString> nonBlankText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

// The claims are the second dot-separated piece. Each failure, from too few pieces to JSON that is
// not an object, ends in an empty object, so callers see absent claims, not an error.
QJsonObject decodeJwtClaims(const QString &token)
{
    const QStringList pieces = token.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return {};
    const std::optional<QByteArray> bytes = decodeBase64Url(pieces.at(1).toLatin1());
    if (!bytes)
        return {};
    // JSON is parsed from text that is known to be valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

AuthSession AuthSession::fromTokens(const QString &accessToken, const QString &refreshToken,
                                    const std::optional<QDateTime> &expiresAt)
{
    AuthSession session;
    session.m_accessToken = accessToken;
    session.m_refreshToken = refreshToken;
    session.m_claims = decodeJwtClaims(accessToken);
    // A valid expiry from the caller wins, then the token's exp claim, then one hour from now. The
    // claims must be decoded before this point. An exp of 1000.9 counts as second 1000.
    if (expiresAt && expiresAt->isValid())
        session.m_expiresAt = expiresAt->toLocalTime();
    else if (const auto exp = epochSeconds(session.m_claims.value(QLatin1String("exp"))))
        session.m_expiresAt = *exp;
    else
        session.m_expiresAt = LocalClock::now().addSecs(kFallbackLifetimeSecs);
    return session;
}

AuthSession AuthSession::fromSupabase(const QJsonObject &response)
{
    return fromTokens(textForm(response.value(QLatin1String("access_token"))),
                      textForm(response.value(QLatin1String("refresh_token"))),
                      epochSeconds(response.value(QLatin1String("expires_at"))));
}

AuthSession AuthSession::fromJson(const QJsonObject &record)
{
    return fromTokens(textForm(record.value(QLatin1String("accessToken"))),
                      textForm(record.value(QLatin1String("refreshToken"))),
                      parseDateTime(record.value(QLatin1String("expiresAt"))));
}

namespace {

QString storedDateTime(const QDateTime &at)
{
    // Milliseconds are the finest unit a QDateTime holds, so the microsecond digits never apply.
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

} // namespace

QJsonObject AuthSession::toJson() const
{
    return QJsonObject{
        {QStringLiteral("accessToken"), m_accessToken},
        {QStringLiteral("refreshToken"), m_refreshToken},
        {QStringLiteral("expiresAt"), storedDateTime(m_expiresAt)},
    };
}

QByteArray AuthSession::toJsonText() const
{
    // A QJsonObject sorts its keys and would put expiresAt before refreshToken, so the members are
    // given as a list.
    return orderedJsonText({
        {QStringLiteral("accessToken"), m_accessToken},
        {QStringLiteral("refreshToken"), m_refreshToken},
        {QStringLiteral("expiresAt"), storedDateTime(m_expiresAt)},
    });
}

QString AuthSession::email() const
{
    const QJsonValue value = m_claims.value(QLatin1String("email"));
    // Without this check textForm() would turn a missing claim into the address "null".
    if (value.isNull() || value.isUndefined())
        return {};
    return textForm(value);
}

QString AuthSession::displayName() const
{
    QList<QJsonValue> candidates{m_claims.value(QLatin1String("name")),
                                 m_claims.value(QLatin1String("full_name"))};
    const QJsonValue metadata = m_claims.value(QLatin1String("user_metadata"));
    if (metadata.isObject()) {
        candidates << metadata.toObject().value(QLatin1String("full_name"))
                   << metadata.toObject().value(QLatin1String("name"));
    }
    // The first name that is not blank wins: a name of spaces is passed over for a full_name in
    // user_metadata.
    for (const QJsonValue &candidate : candidates) {
        if (const auto name = nonBlankText(candidate))
            return *name;
    }
    const QString mail = email();
    const qsizetype at = mail.indexOf(QLatin1Char('@'));
    // Falls back on the part before the @: "a@b" gives "a", while "@b", with nothing before it,
    // stays whole.
    return at >= 1 ? mail.left(at) : mail;
}

std::optional<QString> AuthSession::companyId() const
{
    const QJsonValue value = m_claims.value(QLatin1String("company_id"));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

QSet<QString> AuthSession::permissions() const
{
    const QJsonValue value = m_claims.value(QLatin1String("permissions"));
    QSet<QString> result;
    // The claim may be a list or one text: "a, b c" gives a, b and c. Any other kind grants
    // nothing.
    if (value.isArray()) {
        for (const QJsonValue element : value.toArray())
            result.insert(textForm(element));
    } else if (value.isString()) {
        static const QRegularExpression separators(QStringLiteral("[\\s,]+"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
        for (const QString &piece : value.toString().split(separators, Qt::SkipEmptyParts))
            result.insert(piece);
    }
    return result;
}

bool AuthSession::canRunLiveTests() const
{
    const QSet<QString> granted = permissions();
    return granted.contains(QStringLiteral("*")) || granted.contains(QStringLiteral("TTSM")) ||
           granted.contains(QStringLiteral("TLVH"));
}

bool AuthSession::expiresWithin(std::chrono::milliseconds span) const
{
    // Strictly greater: for a span of 60000 ms, a session with exactly 60000 ms left is not yet
    // within it, one with 59999 is.
    return LocalClock::nowMs() + span.count() > m_expiresAt.toMSecsSinceEpoch();
}

QStringList AuthSession::permissionList() const
{
    // A QSet has no fixed order, so sorting is what makes the list come out the same each time.
    QStringList list = permissions().values();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace qv
