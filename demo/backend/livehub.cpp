/*
 * Turns SignalR hub calls into run engine commands and relays the engine's host messages to the
 * SignalR group of the run. A call goes through runIdOf for its arguments, to the engine with the
 * caller's user id, and back through outcome, which throws the engine's refusal as a
 * SignalrHubError or passes on the result. A connection enters the group of a run only through a
 * Host call that the engine accepted.
 */
#include "livehub.h"

#include "authservice.h"
#include "runengine.h"
#include "signalrhub.h"

#include <cmath>

namespace qv::demo {

namespace {

// Only the argument count and the run id are checked here; a caller that expects a second argument
// has to check that one itself.
QString runIdOf(const SignalrHubCall &call, int expectedArguments)
{
    const QString usage = expectedArguments == 2
                              ? QStringLiteral("%1 takes the run id and a question number.").arg(call.method)
                              : QStringLiteral("%1 takes the run id.").arg(call.method);
    if (call.arguments.size() != expectedArguments || !call.arguments.at(0).isString() ||
        call.arguments.at(0).toString().isEmpty())
        throw SignalrHubError(usage);
    return call.arguments.at(0).toString();
}

// A command without a result of its own answers with JSON null, because undefined is not a value
// JSON can carry.
QJsonValue outcome(const RunEngine::Outcome &o)
{
    if (!o.ok())
        throw SignalrHubError(o.error);
    return o.result.isUndefined() ? QJsonValue(QJsonValue::Null) : o.result;
}

} // namespace

LiveHub::LiveHub(RunEngine *engine, AuthService *auth, HttpServer *server, const QString &path,
                 const SignalrHubOptions &options, QObject *parent)
    : QObject(parent), m_engine(engine), m_hub(new SignalrHub(server, path, options, this))
{
    // The lambda keeps the raw auth pointer, so the service must stay alive as long as the hub can
    // call the validator.
    m_hub->setTokenValidator([auth](const QString &token) -> std::optional<QString> {
        const auto caller = auth->verify(token);
        if (!caller)
            return std::nullopt;
        return caller->userId;
    });

    m_hub->addMethod(QStringLiteral("Host"), [this](const SignalrHubCall &call) {
        const QString runId = runIdOf(call, 1);
        const QJsonValue snapshot = outcome(m_engine->host(call.user, runId));
        // This comes after outcome on purpose: a refused host has thrown by now and never joins
        // the group.
        m_hub->addToGroup(call.connectionId, groupOf(runId));
        return snapshot;
    });
    m_hub->addMethod(QStringLiteral("ShowQuestion"), [this](const SignalrHubCall &call) {
        const QString runId = runIdOf(call, 2);
        const QJsonValue index = call.arguments.at(1);
        // JSON numbers are doubles, so 3 passes, while 2.5 fails the floor test and a non-number
        // becomes -1. The upper limit keeps the cast to int in range; it is not the number of
        // questions in the run.
        const double value = index.toDouble(-1);
        if (!index.isDouble() || std::floor(value) != value || value < 0 || value > 1e6)
            throw SignalrHubError(QStringLiteral("ShowQuestion takes the run id and a question number."));
        return outcome(m_engine->showQuestion(call.user, runId, int(value)));
    });
    for (const char *name : {"Lock", "Reveal", "Finish", "Cancel", "PauseAuto", "ResumeAuto"})
        addCommand(QString::fromLatin1(name));

    connect(m_engine, &RunEngine::hostMessage, this,
            [this](const QString &runId, const QString &name, const QJsonObject &payload) {
                m_hub->sendToGroup(groupOf(runId), name, QJsonArray{payload});
            });
}

QString LiveHub::groupOf(const QString &runId)
{
    return QStringLiteral("host:") + runId;
}

void LiveHub::addCommand(const QString &name)
{
    using Command = RunEngine::Outcome (RunEngine::*)(const QString &, const QString &);
    static const QHash<QString, Command> commands{{QStringLiteral("Lock"), &RunEngine::lock},
                                                  {QStringLiteral("Reveal"), &RunEngine::reveal},
                                                  {QStringLiteral("Finish"), &RunEngine::finish},
                                                  {QStringLiteral("Cancel"), &RunEngine::cancel},
                                                  {QStringLiteral("PauseAuto"), &RunEngine::pauseAuto},
                                                  {QStringLiteral("ResumeAuto"), &RunEngine::resumeAuto}};
    // A name absent from the table would give a null member pointer, so the constructor's list of
    // names and this table must change together.
    const Command command = commands.value(name);
    // The engine is captured itself: GCC's vptr check reads the closure as the hub when a member pointer is
    // called through a captured this.
    RunEngine *engine = m_engine;
    m_hub->addMethod(name, [engine, command](const SignalrHubCall &call) {
        return outcome((engine->*command)(call.user, runIdOf(call, 1)));
    });
}

} // namespace qv::demo
