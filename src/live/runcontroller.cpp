/*
 * Runs one hosted session by turning hub events, snapshots and command results into new states,
 * which all pass through setState once construction is over. Commands go through _act, which marks
 * the state busy, rejoins first when offline, and turns an exception into the state's error. When
 * the state stops being busy, setState starts the command kept in the single waiting slot.
 * Coroutines can outlive the controller, so each checks after an await that it still exists and is
 * not disposed before touching it.
 */
#include "live/runcontroller.h"

#include "api/livetestapi.h"
#include "api/messageof.h"

#include <QLoggingCategory>
#include <QPointer>
#include <variant>

namespace {
Q_LOGGING_CATEGORY(lcRun, "qv.live.run")
}

namespace qv {

RunController::RunController(RunArgs args, const HubFactory &hubFactory, LiveTestApi *liveTestApi,
                             QObject *parent)
    : QObject(parent), m_args(std::move(args)), m_liveTestApi(liveTestApi)
{
    // Assigned directly and not through setState, so construction emits no stateChanged.
    m_state = build(hubFactory);
}

RunController::~RunController()
{
    dispose();
}

RunState RunController::build(const HubFactory &hubFactory)
{
    if (hubFactory)
        m_hub = hubFactory();
    // The stream drops events added while nobody listens, so this connection has to be in place
    // before the run is joined.
    if (m_hub)
        connect(m_hub->events(), &HostEventStream::received, this, &RunController::_onEvent);
    // Queued: runs once the creation is over, and before any hub event can arrive (there is no connection
    // until then).
    QMetaObject::invokeMethod(this, [this] { connect(); }, Qt::QueuedConnection);
    return RunState::initial(m_args.sessionId, m_args.title, m_args.questionCount, m_args.invited);
}

void RunController::dispose()
{
    if (m_disposed)
        return;
    // Set before the hub is disconnected, so a coroutine resumed from now on sees it and leaves
    // the state alone.
    m_disposed = true;
    m_waiting.reset();
    if (!m_hub)
        return;
    QObject::disconnect(m_hub->events(), nullptr, this, nullptr);
    m_hub->disconnect(); // not waited for: it finishes on its own after the hub client is gone
}

void RunController::connect()
{
    _connect();
}

void RunController::next()
{
    // With no question shown this gives 0; after the question with index 3 it gives 4.
    const int index = m_state.question ? m_state.question->index + 1 : 0;
    _act([hub = m_hub.get(), id = m_args.sessionId, index] { return hub->showQuestion(id, index); }, "ShowQuestion");
}

void RunController::lock()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->lock(id); }, "Lock");
}

void RunController::reveal()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->reveal(id); }, "Reveal");
}

void RunController::finish()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->finish(id); }, "Finish", WhileBusy::Waits);
}

void RunController::cancel()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->cancel(id); }, "Cancel", WhileBusy::Waits);
}

void RunController::pauseAuto()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->pauseAuto(id); }, "PauseAuto");
}

void RunController::resumeAuto()
{
    _act([hub = m_hub.get(), id = m_args.sessionId] { return hub->resumeAuto(id); }, "ResumeAuto");
}

void RunController::sendAgain()
{
    // Not a hub command, but sent through _act so that it shares the busy flag and its exceptions
    // become the state's error.
    _act([this] { return _inviteAgain(); }, "InviteAgain");
}

void RunController::clearError()
{
    setState(m_state.copyWith({.clearError = true}));
}

QCoro::Task<void> RunController::_connect()
{
    if (!isAlive() || !m_hub)
        co_return;
    // Lives in the coroutine's own frame, so it can still be read after the controller is
    // destroyed. Test it before any member.
    QPointer<RunController> self(this);
    std::optional<HostSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        snapshot = co_await m_hub->host(m_args.sessionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    if (snapshot)
        setState(RunState::fromSnapshot(m_state, *snapshot));
    else
        setState(m_state.copyWith({.online = false, .error = messageOf(failure)}));
}

QCoro::Task<void> RunController::_act(Command command, const char *name, WhileBusy whileBusy)
{
    if (!isAlive() || !m_hub)
        co_return;
    if (m_state.busy) {
        if (whileBusy == WhileBusy::NotSent) {
            qCInfo(lcRun) << name << "not sent: another command is under way";
            co_return;
        }
        // There is one slot, so the later command wins: a finish followed by a cancel leaves only
        // the cancel waiting.
        if (m_waiting)
            qCInfo(lcRun) << m_waiting->name << "given up for" << name << "while a command is under way";
        // Replacing a waiting command leaves commandWaiting true, so the signal is sent only when
        // the slot was empty.
        const bool wasWaiting = m_waiting.has_value();
        m_waiting = WaitingCommand{std::move(command), name};
        qCInfo(lcRun) << name << "waits for the command under way";
        if (!wasWaiting)
            emit commandWaitingChanged();
        co_return;
    }
    setState(m_state.copyWith({.busy = true, .clearError = true}));
    // Tells this command from later ones. If an event clears busy during command 4 and command 5
    // starts, 4 ends with a stale ticket and leaves the busy flag of 5 alone.
    const quint64 ticket = ++m_lastCommand;
    QPointer<RunController> self(this);
    std::exception_ptr failure;
    try {
        if (!m_state.online) {
            // The connection gave up reconnecting: the command opens a fresh one, which hears the run's
            // events only once it has joined as host again.
            const HostSnapshot snapshot = co_await m_hub->host(m_args.sessionId);
            if (!self || m_disposed)
                co_return;
            // Busy goes into the same state as the snapshot, so setState does not start a waiting
            // command before this one has been sent.
            setState(RunState::fromSnapshot(m_state, snapshot).copyWith({.busy = ticket == m_lastCommand}));
        }
        co_await command();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    // An event may have ended this command early and let a later one start: `busy` is then that one's.
    const bool latest = ticket == m_lastCommand;
    // The error is shown even for a command that is no longer the latest; only busy depends on the
    // ticket.
    if (failure)
        setState(m_state.copyWith({.busy = latest ? false : m_state.busy, .error = messageOf(failure)}));
    else if (latest && m_state.busy)
        setState(m_state.copyWith({.busy = false}));
}

QCoro::Task<void> RunController::_inviteAgain()
{
    QPointer<RunController> self(this);
    // Thrown inside the coroutine, this reaches the catch in _act and ends as the state's error.
    if (!m_liveTestApi)
        throw std::runtime_error("The live test service is not available.");
    const int invited = co_await m_liveTestApi->inviteAgain(m_args.sessionId);
    if (!self || m_disposed)
        co_return;
    setState(m_state.copyWith({.invitedAgain = invited}));
}

void RunController::_onEvent(const HostEvent &event)
{
    if (!isAlive())
        return;
    setState(RunState::apply(m_state, event));
    // Back after a reconnection of its own: join as host again for a fresh snapshot.
    if (const auto *connection = std::get_if<ConnectionEvent>(&event); connection && connection->online)
        connect();
}

void RunController::setState(RunState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged();
    // Checked after the signal, because a listener may have disposed the controller or started
    // another command.
    if (!m_state.busy && m_waiting && isAlive())
        startWaiting();
}

void RunController::startWaiting()
{
    const WaitingCommand waiting = std::move(*m_waiting);
    // Emptied before the signal, so listeners already read commandWaiting as false.
    m_waiting.reset();
    emit commandWaitingChanged();
    // A run that ended meanwhile (the backend's auto mode, another host) has nothing left to cancel or end.
    if (m_state.phase == RunPhase::Finished || m_state.phase == RunPhase::Cancelled) {
        qCInfo(lcRun) << waiting.name << "not sent: the run has ended";
        return;
    }
    _act(waiting.command, waiting.name);
}

} // namespace qv
