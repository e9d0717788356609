/*
 * Joins header and claims, each as unpadded URL-safe base64, with a fixed text in the signature's
 * place, separated by dots.
 */
#include "testjwt.h"

#include <QJsonDocument>

namespace qv::test {

QString makeJwt(const QJsonObject &claims)
{
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const QByteArray header = QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(options);
    const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(options);
    return QString::fromLatin1(header + '.' + payload + ".signature");
}

} // namespace qv::test
