/*
 * Serves a byte array as a request body that can be read forward once, and sends requests with it.
 * post() and get() create the body, start the request and tie the body's lifetime to the reply.
 */
#include "oneshotbody.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstring>

namespace qv::signalr {

OneShotBody::OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
{
    // QNetworkAccessManager needs a body device that is already open for reading.
    open(QIODevice::ReadOnly);
}

// After 10 of 30 bytes, seek(20) is accepted, but seek(5) and seek(31) fail.
bool OneShotBody::seek(qint64 pos)
{
    // Forward only: going back would be a second sending.
    return pos >= this->pos() && pos <= m_data.size() && QIODevice::seek(pos);
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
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

QNetworkReply *OneShotBody::post(QNetworkAccessManager *network, const QNetworkRequest &request,
                                 QByteArray data)
{
    auto *body = new OneShotBody(std::move(data));
    QNetworkReply *reply = network->post(request, body);
    // The reply exists only after the call, so ownership follows here; deleting the reply then
    // deletes the body.
    body->setParent(reply);
    return reply;
}

QNetworkReply *OneShotBody::get(QNetworkAccessManager *network, const QNetworkRequest &request)
{
    auto *body = new OneShotBody(QByteArray());
    // Sent as a custom request because a plain get(request) has no body that could refuse the
    // rewind.
    QNetworkReply *reply = network->sendCustomRequest(request, QByteArrayLiteral("GET"), body);
    body->setParent(reply);
    return reply;
}

} // namespace qv::signalr
