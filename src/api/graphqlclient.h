#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// The one door to the backend's GraphQL endpoint: attaches the current access token, sends an operation
// and turns every answer into the data object or one of NetworkException, GraphqlException and
// SessionExpiredException.
class GraphqlClient : public QObject {
    Q_OBJECT
public:
    // Completes with the access token to send, or nothing (then no authorization header is sent).
    using TokenSource = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr std::chrono::milliseconds DefaultTimeout{30000};

    GraphqlClient(QNetworkAccessManager *http, QUrl endpoint, TokenSource tokenSource,
                  std::chrono::milliseconds timeout = DefaultTimeout, QObject *parent = nullptr);

    const QUrl &endpoint() const { return m_endpoint; }

    // Completes with the answer's "data" object.
    QCoro::Task<QJsonObject> query(QString operation, QJsonObject variables = {});

private:
    QPointer<QNetworkAccessManager> m_http;
    QUrl m_endpoint;
    TokenSource m_tokenSource;
    std::chrono::milliseconds m_timeout;
};

} // namespace qv
