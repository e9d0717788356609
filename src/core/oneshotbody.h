#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace qv {

// A request body that cannot be rewound, for requests that must not go twice. Qt sends a request again,
// unasked, when its connection closes before the answer begins, whatever its method: a request the server
// had already taken would then run twice (a hub send, a mutation), and a long poll sent again would leave the
// messages written to the lost one unread for good. Qt has to rewind the body before sending again; refused,
// it fails the request instead, as it fails any request whose connection is lost. An empty body carries the
// same refusal for a GET.
class OneShotBody : public QIODevice {
    Q_OBJECT
public:
    explicit OneShotBody(QByteArray data, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override;
    bool reset() override { return false; }

    // The reply's error text; for one that failed because its body would not go twice, a text of our own
    // (Qt has none for it).
    static QString errorTextOf(const QNetworkReply &reply);
    // Sends the request with the data as a one-shot body owned by the reply.
    static QNetworkReply *send(QNetworkAccessManager *network, const QNetworkRequest &request,
                               const QByteArray &verb, QByteArray data);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_data;
};

} // namespace qv
