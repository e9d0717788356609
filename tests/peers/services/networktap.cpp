#include "networktap.h"

#include <QNetworkReply>

namespace qv::test {

QNetworkReply *NetworkTap::createRequest(Operation op, const QNetworkRequest &request,
                                         QIODevice *outgoingData)
{
    const QByteArray body = outgoingData ? outgoingData->peek(outgoingData->bytesAvailable()) : QByteArray();
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    // Connected before the program gets the reply, so this runs before the program reads the answer.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url = request.url(), body] {
        m_exchanges.append({url, body, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            reply->peek(reply->bytesAvailable())});
    });
    return reply;
}

} // namespace qv::test
