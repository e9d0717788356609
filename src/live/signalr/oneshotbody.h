#pragma once

#include <QByteArray>
#include <QIODevice>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace qv::signalr {

// A request body that cannot be rewound. Qt sends a request again, unasked, when its connection closes
// before the answer begins; for the connection's sends and polls that is wrong: a send the server already
// ran would run twice, and a poll sent again leaves the messages written to the lost one unread for good.
// Qt has to rewind the body before sending again; refused, it fails the request instead, as it fails any
// request whose connection is lost (a send's invocation fails; a failed poll ends the transport). An empty
// body carries the same refusal for a GET.
class OneShotBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotBody(QByteArray data, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override;
    bool reset() override { return false; }

    // Sends the request with a one-shot body owned by the reply.
    static QNetworkReply *post(QNetworkAccessManager *network, const QNetworkRequest &request,
                               QByteArray data);
    static QNetworkReply *get(QNetworkAccessManager *network, const QNetworkRequest &request);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_data;
};

} // namespace qv::signalr
