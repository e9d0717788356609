/*
 * Registers a fixed set of methods and a connect handler on a hub, so that a client can exercise
 * results, errors, server pushes, closes and slow calls. The methods that use their arguments by
 * type or position check the count first, then the types, and return a JSON value. They fail by
 * throwing: SignalrHubCallRefused for a call that does not bind or is not permitted,
 * SignalrHubError for an error with a message, and a plain exception for an unexpected failure.
 * Pushes go to the calling connection through the hub itself.
 */
#include "protocolhub.h"

#include "signalrhub.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QTimer>
#include <cmath>

namespace qv::test {

namespace {

// An int parameter binds a JSON integer only (1.5 and "1" do not bind).
int intArgument(const SignalrHubCall &call, qsizetype index)
{
    const QJsonValue value = call.arguments.at(index);
    const double number = value.toDouble();
    // A JSON number is held as a double, so 2.0 passes and 1.5 fails because trunc gives 1. The
    // range is checked before the cast, since converting a double that int cannot hold is
    // undefined: 2147483648 is refused here.
    if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 2147483647.0)
        throw SignalrHubCallRefused(SignalrHubCallRefused::Reason::ArgumentsDoNotBind);
    return int(number);
}

// Call this before reading an argument by index, so that the index is known to exist. Both too few
// and too many arguments are refused, for the same reason as a wrong type.
void expectArguments(const SignalrHubCall &call, qsizetype count)
{
    if (call.arguments.size() != count)
        throw SignalrHubCallRefused(SignalrHubCallRefused::Reason::ArgumentsDoNotBind);
}

QString stringArgument(const SignalrHubCall &call, qsizetype index)
{
    const QJsonValue value = call.arguments.at(index);
    // A JSON null binds too, as a C# string parameter may be null, and toString() turns it into a
    // null QString. A number such as 5 is refused, not converted.
    if (!value.isString() && !value.isNull())
        throw SignalrHubCallRefused(SignalrHubCallRefused::Reason::ArgumentsDoNotBind);
    return value.toString();
}

// Undefined stands for no result at all, which differs from a result that is JSON null.
const QJsonValue Void(QJsonValue::Undefined);

} // namespace

// The lambdas keep the hub reference and the roles pointer after this function returns, so both
// must live as long as methods can be called. The map is looked up at each call, so roles added
// after registration count.
void scriptProtocolHub(SignalrHub &hub, const QHash<QString, QString> *roles)
{
    hub.addMethod("Echo", [](const SignalrHubCall &call) {
        expectArguments(call, 1);
        return call.arguments.at(0);
    });
    hub.addMethod("Add", [](const SignalrHubCall &call) {
        expectArguments(call, 2);
        return QJsonValue(intArgument(call, 0) + intArgument(call, 1));
    });
    hub.addMethod("Nothing", [](const SignalrHubCall &call) {
        expectArguments(call, 0);
        return Void;
    });
    hub.addMethod("WhoAmI", [](const SignalrHubCall &call) {
        expectArguments(call, 0);
        return QJsonValue(QJsonObject{{"user", call.user}, {"connectionId", call.connectionId}});
    });
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // as returning void.
    hub.addMethod("FailWith", [](const SignalrHubCall &call) -> QJsonValue {
        expectArguments(call, 1);
        throw SignalrHubError(stringArgument(call, 0));
    });
    hub.addMethod("Crash", [](const SignalrHubCall &) -> QJsonValue {
        throw std::runtime_error("internal detail that must not leak");
    });
    hub.addMethod("Restricted", [roles](const SignalrHubCall &call) {
        // value() gives an empty string for a user who is not in the map, so an unknown user is
        // refused like one with another role.
        if (roles->value(call.user) != QLatin1String("host"))
            throw SignalrHubCallRefused(SignalrHubCallRefused::Reason::Unauthorized);
        return QJsonValue(QStringLiteral("ok"));
    });
    hub.addMethod("SendArguments", [&hub](const SignalrHubCall &call) {
        hub.sendToConnection(call.connectionId, "zero");
        hub.sendToConnection(call.connectionId, "one", {QStringLiteral("a")});
        hub.sendToConnection(call.connectionId, "several",
                             {1, QStringLiteral("two"), QJsonObject{{"three", 3}}, QJsonArray{4, 5},
                              QJsonValue::Null, true});
        return Void;
    });
    hub.addMethod("Burst", [&hub](const SignalrHubCall &call) {
        expectArguments(call, 1);
        const int count = intArgument(call, 0);
        // Each push carries its index, so a receiver can check order and gaps: a count of 3 sends
        // 0, 1, 2 and then returns 3. A count of 0 or less sends nothing and is returned as it is.
        for (int i = 0; i < count; ++i)
            hub.sendToConnection(call.connectionId, "burst", {i});
        return QJsonValue(count);
    });
    hub.addMethod("CloseMe", [&hub](const SignalrHubCall &call) {
        expectArguments(call, 1);
        const QString how = stringArgument(call, 0);
        // After the completion, as the server ends a connection once the method has returned.
        QTimer::singleShot(0, &hub, [&hub, id = call.connectionId, how] {
            // The id and the text are captured by value, since the call object may be gone when
            // the timer fires. Text other than these two, including an empty one, closes the
            // connection without an error and without the reconnect flag.
            if (how == QLatin1String("reconnect"))
                hub.closeConnection(id, QString(), true);
            else if (how == QLatin1String("error-reconnect"))
                hub.closeConnection(id, QStringLiteral("Connection closed with an error."), true);
            else
                hub.closeConnection(id);
        });
        return Void;
    });
    // The call is taken by value because a coroutine can outlive its caller's reference. Awaiting
    // the timer returns to the event loop, so other work can go on during the delay.
    hub.addAsyncMethod("Slow", [](SignalrHubCall call) -> QCoro::Task<QJsonValue> {
        expectArguments(call, 1);
        const int ms = intArgument(call, 0);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(ms);
        co_await timer;
        co_return QJsonValue(ms);
    });
    hub.setConnectHandler([](const SignalrHubCall &, const QUrlQuery &query) {
        if (query.queryItemValue(QStringLiteral("refuse")) == QLatin1String("1"))
            throw SignalrHubError(QStringLiteral("Refused on connect."));
    });
}

} // namespace qv::test
