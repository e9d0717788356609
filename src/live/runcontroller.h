#pragma once

#include "live/livetesthosthub.h"
#include "live/runargs.h"
#include "live/runstate.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace qv {

class LiveTestApi;

// Drives one hosted run: owns the run's hub client, joins the run as host, folds the hub's events into the
// state and carries out the teacher's commands. Commands complete later and never fail towards the caller:
// a failure ends as the state's error. One command at a time: a cancel or finish given while another command
// is under way waits for it and then goes (the teacher has confirmed it); any other command given meanwhile is
// not sent, and the debug log says so (the stage disables its controls while busy).
class RunController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")
    Q_PROPERTY(qv::RunState state READ state NOTIFY stateChanged)
    Q_PROPERTY(qv::RunArgs args READ args CONSTANT)
    Q_PROPERTY(bool commandWaiting READ commandWaiting NOTIFY commandWaitingChanged)

public:
    // Makes a new hub client with no connection.
    using HubFactory = std::function<std::unique_ptr<LiveTestHostHub>()>;

    // The live test API must outlive the controller. Joining as host starts right after the creation.
    RunController(RunArgs args, const HubFactory &hubFactory, LiveTestApi *liveTestApi,
                  QObject *parent = nullptr);
    ~RunController() override;

    const RunState &state() const { return m_state; }
    const RunArgs &args() const { return m_args; }
    // A cancel or finish waits for the command under way.
    bool commandWaiting() const { return m_waiting.has_value(); }

    // Joins the run as host and merges the snapshot; on failure keeps the phase, goes offline and shows the
    // message. Also the retry while connecting. Not held back by a command under way.
    Q_INVOKABLE void connect();
    // The run's connect() above would hide QObject's signal connections otherwise.
    using QObject::connect;
    // Shows the question after the current one, or the first when none has been shown.
    Q_INVOKABLE void next();
    Q_INVOKABLE void lock();
    Q_INVOKABLE void reveal();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void pauseAuto();
    Q_INVOKABLE void resumeAuto();
    // Invites the students who have not joined again; their number becomes the state's invitedAgain.
    Q_INVOKABLE void sendAgain();
    // At once: the state without its error.
    Q_INVOKABLE void clearError();

    // Stops listening to the hub and disconnects it; whatever is still under way is dropped. Idempotent; also
    // done on destruction.
    void dispose();

signals:
    void stateChanged();
    void commandWaitingChanged();

private:
    using Command = std::function<QCoro::Task<void>()>;
    // Whether a command given while another is under way waits for it or is not sent.
    enum class WhileBusy { NotSent, Waits };
    struct WaitingCommand {
        Command command;
        const char *name;
    };

    RunState build(const HubFactory &hubFactory);
    QCoro::Task<void> _connect();
    QCoro::Task<void> _act(Command command, const char *name, WhileBusy whileBusy = WhileBusy::NotSent);
    void startWaiting();
    QCoro::Task<void> _inviteAgain();
    void _onEvent(const HostEvent &event);
    void setState(RunState state);
    bool isAlive() const { return !m_disposed; }

    RunArgs m_args;
    LiveTestApi *m_liveTestApi;
    std::unique_ptr<LiveTestHostHub> m_hub;
    RunState m_state;
    quint64 m_lastCommand = 0; // the command that `busy` stands for
    std::optional<WaitingCommand> m_waiting;
    bool m_disposed = false;
};

} // namespace qv
