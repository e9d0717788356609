#pragma once

#include "httpserver.h"
#include "signalrhub.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace qv::test {

// The live test hub on loopback for the host hub client's tests: a real SignalR server end at
// "/hubs/study/livetest" whose eight host methods are scripted. Every call is recorded; "Host" answers with
// `snapshot`; a method named in `failures` fails with the hub error marker and the reason; a method named
// in `held` answers only when released.
class ScriptedLiveTestHub : public QObject {
    Q_OBJECT
public:
    struct Call {
        QString method; // as the client sent it
        QJsonArray arguments;
        QString connectionId;
    };

    explicit ScriptedLiveTestHub(SignalrHubOptions options = {}, QObject *parent = nullptr);
    ~ScriptedLiveTestHub() override;

    bool listen();
    QUrl hubUrl() const;
    HttpServer &http() { return m_http; }
    SignalrHub &hub() { return *m_hub; }

    QJsonValue snapshot = QJsonObject();
    QHash<QString, QString> failures; // method -> reason
    QSet<QString> held;
    // Tokens that may connect; unset: every token, also none.
    std::optional<QStringList> acceptedTokens;

    QList<Call> calls;
    QList<Call> callsTo(const QString &method) const;
    int count(const QString &method) const { return int(callsTo(method).size()); }
    // Bearer tokens of every request to the hub's routes, in order; and every request target (path and
    // query).
    QStringList tokensSeen;
    QStringList targetsSeen;

    // Answers the held calls of the method (with the usual answer, failures included).
    void release(const QString &method);
    int waiting(const QString &method) const;

    QStringList connectionIds() const { return m_hub->connectionIds(); }
    // Sends a hub message to every connection.
    void send(const QString &target, const QJsonArray &arguments = {});

signals:
    void called(const QString &method);

private:
    QCoro::Task<QJsonValue> answer(SignalrHubCall call);

    HttpServer m_http;
    SignalrHub *m_hub;
    QHash<QString, QList<std::shared_ptr<QPromise<void>>>> m_waiting; // lower-case method
};

} // namespace qv::test
