/*
 * Makes and checks signed tokens of the form header.payload.signature, with the signing key as the
 * only state. Issuing encodes the claims and signs the encoded text; verifying recomputes that
 * signature over the received text before it reads the claims. Reading an id skips the signature,
 * so its result proves nothing about who made the token.
 */
#include "testtokens.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace qv::test {

namespace {

// The URL-safe alphabet without "=" padding, as JSON Web Tokens require. Encoding and decoding
// share it so that they agree.
constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray &key, const QByteArray &signedPart)
{
    // hash() takes the message first and the key second; both are byte arrays, so swapping them
    // would still compile. The 32-byte digest becomes 43 characters.
    return QMessageAuthenticationCode::hash(signedPart, key, QCryptographicHash::Sha256).toBase64(Base64Url);
}

// Decodes the middle part without looking at the signature, so verify() calls it only after its
// own check. Any failed step gives nothing: a part count other than three, bad Base64 or JSON that
// is not an object.
std::optional<QJsonObject> payloadOf(const QString &token)
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // Without the abort flag Qt skips characters that are not Base64 and decodes the rest, so a
    // damaged payload could pass as a different one.
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1), Base64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

TestTokens::TestTokens(QByteArray signingKey) : m_key(std::move(signingKey)) {}

QString TestTokens::issue(const QString &user, qint64 lifetimeSeconds, const QString &role, bool wrongKey) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims{{QStringLiteral("sub"), user},
                       {QStringLiteral("jti"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {QStringLiteral("iat"), now},
                       {QStringLiteral("exp"), now + lifetimeSeconds}};
    if (!role.isEmpty())
        claims.insert(QStringLiteral("role"), role);
    const QByteArray header =
        QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}})
            .toJson(QJsonDocument::Compact)
            .toBase64(Base64Url);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(Base64Url);
    const QByteArray signedPart = header + '.' + payload;
    // The token stays well formed and idOf() can still read it; only the signature check in
    // verify() fails.
    const QByteArray key = wrongKey ? m_key + QByteArrayLiteral("-not-ours") : m_key;
    return QString::fromLatin1(signedPart + '.' + signature(key, signedPart));
}

std::optional<TestTokens::Claims> TestTokens::verify(const QString &token) const
{
    const QByteArray raw = token.toLatin1();
    // The signature covers everything before the last dot exactly as received: for "a.b.c" it is
    // computed over "a.b" and compared with "c".
    const qsizetype lastDot = raw.lastIndexOf('.');
    if (lastDot < 0)
        return std::nullopt;
    const QByteArray expected = signature(m_key, raw.left(lastDot));
    const QByteArray given = raw.mid(lastDot + 1);
    // Compared in full whatever the first difference, so the time taken says nothing about the signature.
    if (given.size() != expected.size())
        return std::nullopt;
    char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= char(given.at(i) ^ expected.at(i));
    if (difference != 0)
        return std::nullopt;
    const std::optional<QJsonObject> payload = payloadOf(token);
    if (!payload)
        return std::nullopt;
    Claims claims{payload->value(QStringLiteral("sub")).toString(),
                  payload->value(QStringLiteral("jti")).toString(),
                  payload->value(QStringLiteral("role")).toString(),
                  qint64(payload->value(QStringLiteral("exp")).toDouble())};
    // Missing claims read as an empty string or 0, so a token without sub or exp is refused here,
    // while jti and role may be absent. With exp 1000 the token holds at second 999 and has
    // expired at 1000.
    if (claims.user.isEmpty() || claims.expiresAt <= QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    return claims;
}

QString TestTokens::idOf(const QString &token)
{
    const std::optional<QJsonObject> payload = payloadOf(token);
    return payload ? payload->value(QStringLiteral("jti")).toString() : QString();
}

} // namespace qv::test
