#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace qv::demo {

// Issues and checks HS256 JSON Web Tokens with a secret made afresh at every start, so tokens of an
// earlier run of the backend are never accepted.
class JwtSigner {
public:
    JwtSigner();

    QString sign(const QJsonObject &claims) const;
    // The claims when the signature is ours and the token has not expired at nowSeconds; nothing otherwise.
    std::optional<QJsonObject> verify(const QString &token, qint64 nowSeconds) const;

private:
    QByteArray m_secret;
};

} // namespace qv::demo
