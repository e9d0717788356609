/*
 * Turns a network reply into a plain value that a test can still inspect after the reply itself is
 * gone. The JSON readers parse the stored body again on each call; a missing or mistyped part
 * gives an empty object, an empty string or an undefined value instead of an error.
 */
#include "httpanswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace qv::test {

HttpAnswer HttpAnswer::of(QNetworkReply *reply, int timeoutMs)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished does not emit the signal again, so waiting for it would
    // use up the whole timeout.
    if (!reply->isFinished())
        finished.wait(timeoutMs);
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        answer.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return answer;
}

QJsonObject HttpAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonObject HttpAnswer::firstError() const
{
    return json().value(QStringLiteral("errors")).toArray().at(0).toObject();
}

QString HttpAnswer::errorCode() const
{
    return firstError()
        .value(QStringLiteral("extensions"))
        .toObject()
        .value(QStringLiteral("code"))
        .toString();
}

QJsonValue HttpAnswer::data(const QString &field) const
{
    return json().value(QStringLiteral("data")).toObject().value(field);
}

} // namespace qv::test
