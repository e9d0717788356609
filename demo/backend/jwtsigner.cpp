/*
 * Issues and checks HS256 tokens of the form header.payload.signature. The constructor draws a
 * random key, and sign() and verify() both run mac() over the first two parts with it. The key
 * lives only in the object, so a token is accepted only by a signer holding the same key, and a
 * newly constructed one rejects earlier tokens.
 */
#include "jwtsigner.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace qv::demo {

namespace {
// JWTs use the URL alphabet without "=" padding.
constexpr auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray mac(const QByteArray &secret, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, secret, QCryptographicHash::Sha256);
}
} // namespace

JwtSigner::JwtSigner()
{
    // Must precede generate(), which fills the range between the two pointers: 32 bytes, or eight
    // 32-bit words.
    m_secret.resize(32);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(m_secret.data()),
                                         reinterpret_cast<quint32 *>(m_secret.data() + m_secret.size()));
}

QString JwtSigner::sign(const QJsonObject &claims) const
{
    const QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                                        {QStringLiteral("typ"), QStringLiteral("JWT")}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64(b64);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(b64);
    const QByteArray signingInput = header + '.' + payload;
    return QString::fromLatin1(signingInput + '.' + mac(m_secret, signingInput).toBase64(b64));
}

std::optional<QJsonObject> JwtSigner::verify(const QString &token, qint64 nowSeconds) const
{
    const QByteArray bytes = token.toLatin1();
    const QList<QByteArray> parts = bytes.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding);
    // Computed over the parts as received, before decoding them, so differences in JSON formatting
    // cannot matter.
    const QByteArray expected = mac(m_secret, parts[0] + '.' + parts[1]);
    // Constant-time compare: the signature is the only secret-derived value a caller controls.
    if (!signature || signature.decoded.size() != expected.size())
        return std::nullopt;
    char diff = 0;
    // Gathers differing bits from every byte instead of stopping at the first mismatch; one
    // differing bit leaves diff non-zero.
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= char(expected[i] ^ signature.decoded[i]);
    if (diff != 0)
        return std::nullopt;
    const auto header = QByteArray::fromBase64Encoding(parts[0], QByteArray::Base64UrlEncoding);
    const auto payload = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding);
    if (!header || !payload)
        return std::nullopt;
    if (QJsonDocument::fromJson(header.decoded).object().value(QStringLiteral("alg")).toString() !=
        QLatin1String("HS256"))
        return std::nullopt;
    // A payload that is not an object yields empty claims, which then fail for lack of exp.
    const QJsonObject claims = QJsonDocument::fromJson(payload.decoded).object();
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // The expiry second itself is too late: exp 1000 passes at 999 and fails at 1000.
    if (!exp.isDouble() || qint64(exp.toDouble()) <= nowSeconds)
        return std::nullopt;
    return claims;
}

} // namespace qv::demo
