/*
 * Serves a byte array as a request body that can be read forward but not rewound, and turns the
 * failure this causes into readable text.
 */
#include "oneshotbody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstring>

namespace qv {

OneShotBody::OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
{
    open(QIODevice::ReadOnly);
}

// With 10 bytes and the position at 4, seeking to 4 or 10 succeeds, while 3 and 11 are refused.
bool OneShotBody::seek(qint64 pos)
{
    // Forward only: going back would be a second sending.
    return pos >= this->pos() && pos <= m_data.size() && QIODevice::seek(pos);
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    // Capped at the bytes left, so the copy cannot run past the end of m_data.
    const qint64 n = qMin(maxSize, qint64(m_data.size()) - pos());
    if (n <= 0)
        return 0;
    std::memcpy(data, m_data.constData() + pos(), size_t(n));
    return n;
}

qint64 OneShotBody::writeData(const char *, qint64)
{
    return -1;
}

QString OneShotBody::errorTextOf(const QNetworkReply &reply)
{
    if (reply.error() == QNetworkReply::ContentReSendError)
        return QStringLiteral("The connection closed before the server answered.");
    return reply.errorString();
}

QNetworkReply *OneShotBody::send(QNetworkAccessManager *network, const QNetworkRequest &request,
                                 const QByteArray &verb, QByteArray data)
{
    auto *body = new OneShotBody(std::move(data));
    QNetworkReply *reply = network->sendCustomRequest(request, verb, body);
    // The reply exists only after the send, so ownership passes here; the body then lives as long
    // as the reply that reads it.
    body->setParent(reply);
    return reply;
}

} // namespace qv
