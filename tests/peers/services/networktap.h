#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

namespace qv::test {

// One request the program made and the answer it got, as the bytes went out and came in.
struct TappedExchange {
    QUrl url;
    QByteArray requestBody;
    int status = 0;
    QByteArray responseBody;
};

// A network access manager that keeps a copy of every finished exchange without taking anything from
// the program: the request body and the answer are peeked, so the program reads them as it always does.
class NetworkTap : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    const QList<TappedExchange> &exchanges() const { return m_exchanges; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QList<TappedExchange> m_exchanges;
};

} // namespace qv::test
