/*
 * Runs a SignalR hub inside the test process and steers how its methods answer. An invocation
 * enters answer(), which records it, waits on a promise if the method is held, and then fails or
 * returns as the public fields say. Those fields are read while a call is handled, so a test can
 * change them between calls.
 */
#include "scriptedlivetesthub.h"

#include "httprequest.h"
#include "signalrhuberror.h"

#include <QCoroFuture>
#include <QPointer>

namespace qv::test {

namespace {
const QStringList Methods{QStringLiteral("Host"),      QStringLiteral("ShowQuestion"),
                          QStringLiteral("Lock"),      QStringLiteral("Reveal"),
                          QStringLiteral("Finish"),    QStringLiteral("Cancel"),
                          QStringLiteral("PauseAuto"), QStringLiteral("ResumeAuto")};
}

ScriptedLiveTestHub::ScriptedLiveTestHub(SignalrHubOptions options, QObject *parent)
    : QObject(parent), m_hub(new SignalrHub(&m_http, QStringLiteral("/hubs/study/livetest"), options, this))
{
    for (const QString &method : Methods)
        m_hub->addAsyncMethod(method, [this](SignalrHubCall call) { return answer(std::move(call)); });
    m_hub->setTokenValidator([this](const QString &token) -> std::optional<QString> {
        // Recorded before the check, so refused tokens are listed too. An unset acceptedTokens
        // admits any token, while an empty list refuses them all.
        tokensSeen.append(token);
        if (acceptedTokens && !acceptedTokens->contains(token))
            return std::nullopt;
        return QStringLiteral("teacher");
    });
    QObject::connect(&m_http, &HttpServer::requestReceived, this, [this](const HttpRequest &request) {
        targetsSeen.append(QString::fromUtf8(request.target));
    });
}

ScriptedLiveTestHub::~ScriptedLiveTestHub()
{
    // An unfinished promise must not be awaited after it is gone.
    for (const auto &promises : std::as_const(m_waiting)) {
        for (const auto &promise : promises)
            promise->finish();
    }
}

bool ScriptedLiveTestHub::listen()
{
    return m_http.listen();
}

QUrl ScriptedLiveTestHub::hubUrl() const
{
    QUrl url = m_http.baseUrl();
    url.setPath(QStringLiteral("/hubs/study/livetest"));
    return url;
}

QList<ScriptedLiveTestHub::Call> ScriptedLiveTestHub::callsTo(const QString &method) const
{
    QList<Call> out;
    for (const Call &call : calls) {
        if (call.method.compare(method, Qt::CaseInsensitive) == 0)
            out.append(call);
    }
    return out;
}

void ScriptedLiveTestHub::release(const QString &method)
{
    // Only calls waiting now are let go. The method stays in `held`, so later calls start a new
    // list and wait for the next release.
    const auto promises = m_waiting.take(method.toLower());
    for (const auto &promise : promises)
        promise->finish();
}

int ScriptedLiveTestHub::waiting(const QString &method) const
{
    return int(m_waiting.value(method.toLower()).size());
}

void ScriptedLiveTestHub::send(const QString &target, const QJsonArray &arguments)
{
    m_hub->sendToAll(target, arguments);
}

QCoro::Task<QJsonValue> ScriptedLiveTestHub::answer(SignalrHubCall call)
{
    calls.append({call.method, call.arguments, call.connectionId});
    emit called(call.method);
    const QString method = call.method.toLower();
    // `held` and `failures` match the name exactly as the client sent it, whereas m_waiting is
    // keyed in lower case.
    if (held.contains(call.method)) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        m_waiting[method].append(promise);
        // The destructor finishes open promises, so this coroutine may resume after the hub is
        // gone and must check before it touches a member.
        QPointer<ScriptedLiveTestHub> self(this);
        co_await promise->future();
        if (!self)
            co_return QJsonValue(QJsonValue::Undefined);
    }
    // Looked up after the wait, so a failure added while the call was held still takes effect on
    // release.
    if (failures.contains(call.method))
        throw SignalrHubError(failures.value(call.method));
    if (method == u"host")
        co_return QJsonValue(snapshot); // a copy: co_return moves from an lvalue
    co_return QJsonValue(QJsonValue::Undefined);
}

} // namespace qv::test
