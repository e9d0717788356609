/*
 * Gives the hub a token rule and a set of small methods, each ending a call in a different way:
 * with a value, no value, an error, a delayed result, a pushed message or a close. The handlers
 * hold no state of their own; those that push, join groups or close act through the hub, which
 * they capture by reference.
 */
#include "scriptedhub.h"

#include "signalrhub.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QTimer>

using namespace std::chrono_literals;

namespace qv {

// The hub the script talks to: one method per behaviour it checks.
void scriptConformanceHub(SignalrHub &hub)
{
    // Only the prefix is tested: "token-teacher" gives the user "teacher", and a bare "token-"
    // gives an empty user name, which is still a value and not nullopt.
    hub.setTokenValidator([](const QString &token) -> std::optional<QString> {
        if (token.startsWith(QLatin1String("token-")))
            return token.mid(6);
        return std::nullopt;
    });
    hub.addMethod("Echo", [](const SignalrHubCall &call) { return call.arguments.at(0); });
    hub.addMethod("Add", [](const SignalrHubCall &call) {
        return QJsonValue(call.arguments.at(0).toDouble() + call.arguments.at(1).toDouble());
    });
    // Undefined stands for no result; a default QJsonValue would be Null, which is a value.
    hub.addMethod("Nothing", [](const SignalrHubCall &) { return QJsonValue(QJsonValue::Undefined); });
    hub.addMethod("WhoAmI", [](const SignalrHubCall &call) {
        return QJsonValue(QJsonObject{{"connectionId", call.connectionId}, {"user", call.user}});
    });
    hub.addMethod("Fail", [](const SignalrHubCall &call) -> QJsonValue {
        throw SignalrHubError(call.arguments.at(0).toString());
    });
    hub.addMethod("Crash", [](const SignalrHubCall &) -> QJsonValue { throw std::runtime_error("boom"); });
    // The call is taken by value because the coroutine suspends at co_await, and a reference could
    // dangle by the time it resumes.
    hub.addAsyncMethod("SlowEcho", [](SignalrHubCall call) -> QCoro::Task<QJsonValue> {
        QTimer timer;
        timer.start(20ms);
        co_await timer;
        co_return call.arguments.at(0);
    });
    hub.addMethod("Notify", [&hub](const SignalrHubCall &call) {
        hub.sendToConnection(call.connectionId, "notice", {call.arguments.at(0)});
        return QJsonValue(QJsonValue::Undefined);
    });
    hub.addMethod("Join", [&hub](const SignalrHubCall &call) {
        hub.addToGroup(call.connectionId, call.arguments.at(0).toString());
        return QJsonValue(QJsonValue::Undefined);
    });
    hub.addMethod("NotifyGroup", [&hub](const SignalrHubCall &call) {
        hub.sendToGroup(call.arguments.at(0).toString(), "groupMessage", {call.arguments.at(1)});
        return QJsonValue(QJsonValue::Undefined);
    });
    // The zero timer fires only once control is back in the event loop, after this handler has
    // returned. The id and reason are copied because the call reference may be gone by then, and
    // the hub as context cancels the timer if it is destroyed first.
    hub.addMethod("CloseMe", [&hub](const SignalrHubCall &call) {
        // After the completion has gone out.
        QTimer::singleShot(0, &hub, [&hub, id = call.connectionId, reason = call.arguments.at(0).toString()] {
            hub.closeConnection(id, reason, true);
        });
        return QJsonValue(QJsonValue::Undefined);
    });
}

} // namespace qv
