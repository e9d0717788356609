/*
 * Computes each new run state from the old one without changing it. A snapshot is merged field by
 * field and sets the phase outright, while a hub event passes through a visitor that either builds
 * a changed copy or returns the state as it was. Both final phases are checked before the visitor,
 * so its handlers only see a run that is still going. Handlers build their copies through
 * copyWith, where an unset field means "keep".
 */
#include "live/runstate.h"

#include "api/gadgetvalues.h"

namespace qv {
namespace {

template <typename T> void replace(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

// Chosen for fields that are themselves optional, being the more specialised overload. An empty
// value keeps the old one, so this can never empty a field.
template <typename T> void replace(std::optional<T> &field, const std::optional<T> &value)
{
    if (value)
        field = value;
}

bool isOpenOrLocked(RunPhase phase)
{
    return phase == RunPhase::Question || phase == RunPhase::Locked;
}

// An empty id means "the current question"; a named one must be the question on show.
bool namesCurrentQuestion(const RunState &state, const QString &questionId)
{
    if (questionId.isEmpty())
        return true;
    return state.question && state.question->id == questionId;
}

// Turns the snapshot's status and flags into one phase. The order matters while running: a
// question both locked and revealed must give Revealed, so that flag is tested first. A running
// session with no question yet still shows the lobby.
RunPhase phaseOf(const HostSnapshot &snapshot)
{
    switch (snapshot.status) {
    case SessionStatus::Finished:
        return RunPhase::Finished;
    case SessionStatus::Cancelled:
        return RunPhase::Cancelled;
    case SessionStatus::Lobby:
        return RunPhase::Lobby;
    case SessionStatus::Running:
        break;
    }
    if (snapshot.revealed)
        return RunPhase::Revealed;
    if (snapshot.locked)
        return RunPhase::Locked;
    if (!snapshot.question)
        return RunPhase::Lobby;
    return RunPhase::Question;
}

} // namespace

RunState RunState::initial(const QString &sessionId, const QString &title, int total, int invited)
{
    RunState s;
    s.sessionId = sessionId;
    s.title = title;
    s.total = total;
    s.lobby.invited = invited;
    return s;
}

RunState RunState::copyWith(const Changes &c) const
{
    RunState s = *this;
    replace(s.phase, c.phase);
    replace(s.total, c.total);
    replace(s.lobby, c.lobby);
    replace(s.question, c.question);
    replace(s.answered, c.answered);
    replace(s.reveal, c.reveal);
    replace(s.finished, c.finished);
    replace(s.online, c.online);
    replace(s.busy, c.busy);
    replace(s.error, c.error);
    replace(s.invitedAgain, c.invitedAgain);
    replace(s.autoInfo, c.autoInfo);
    // The flags come after the replacements, which is what lets them win over a value given in the
    // same call.
    if (c.clearReveal)
        s.reveal.reset();
    if (c.clearError)
        s.error.reset();
    return s;
}

RunState RunState::fromSnapshot(const RunState &state, const HostSnapshot &snapshot)
{
    RunState s = state;
    s.phase = phaseOf(snapshot);
    if (s.title.isEmpty())
        s.title = snapshot.session ? snapshot.session->title : QString();
    // A total below 1 counts as unknown: the question's own total is used next, and with no
    // question the old total stays.
    if (snapshot.total >= 1)
        s.total = snapshot.total;
    else if (snapshot.question)
        s.total = snapshot.question->total;
    // These fields keep their old value when the snapshot has none.
    replace(s.lobby, snapshot.lobby);
    replace(s.question, snapshot.question);
    replace(s.answered, snapshot.answered);
    replace(s.finished, snapshot.finished);
    replace(s.autoInfo, snapshot.autoInfo);
    // Assigned directly, unlike the fields above: a snapshot without a reveal must remove the one
    // of an earlier question.
    s.reveal = snapshot.revealed;
    s.online = true;
    // Joining clears busy, so a command that joins first has to set it again on the result.
    s.busy = false;
    s.error.reset();
    return s;
}

RunState RunState::apply(const RunState &state, const HostEvent &event)
{
    // The end is final: only the results may still arrive.
    if (state.phase == RunPhase::Finished || state.phase == RunPhase::Cancelled) {
        // Results arriving after a cancellation also move the phase from Cancelled to Finished.
        if (const auto *e = std::get_if<FinishedEvent>(&event))
            return state.copyWith({.phase = RunPhase::Finished, .finished = e->finished});
        return state;
    }

    struct Visitor {
        const RunState &s;

        RunState operator()(const ConnectionEvent &e) const { return s.copyWith({.online = e.online}); }
        RunState operator()(const CancelledEvent &) const
        {
            return s.copyWith({.phase = RunPhase::Cancelled, .busy = false});
        }
        RunState operator()(const AutoEvent &e) const { return s.copyWith({.autoInfo = e.autoInfo}); }
        RunState operator()(const FinishedEvent &e) const
        {
            return s.copyWith(
                {.phase = RunPhase::Finished, .finished = e.finished, .busy = false, .clearError = true});
        }
        RunState operator()(const LobbyEvent &e) const { return s.copyWith({.lobby = e.lobby}); }
        RunState operator()(const QuestionEvent &e) const
        {
            // A late event of an earlier question never takes the screen back.
            if (s.question && e.question.index < s.question->index)
                return s;
            // An event with the same index is accepted and starts that question afresh: with index
            // 2 on show, 1 is dropped while 2 and 3 pass. The answer count restarts at zero
            // against those now in the lobby, and the old reveal goes, since it belongs to the
            // question before.
            return s.copyWith({.phase = RunPhase::Question,
                               .total = e.question.total >= 1 ? e.question.total : s.total,
                               .question = e.question,
                               .answered = AnsweredCount{0, s.lobby.joined},
                               .busy = false,
                               .clearReveal = true,
                               .clearError = true});
        }
        RunState operator()(const AnsweredEvent &e) const
        {
            // Counts still matter after locking, but once revealed or back in the lobby they are
            // ignored.
            if (!isOpenOrLocked(s.phase))
                return s;
            return s.copyWith({.answered = e.answered});
        }
        RunState operator()(const LockedEvent &e) const
        {
            // Only an open question can be locked, so a late lock cannot pull a revealed question
            // back to Locked.
            if (s.phase != RunPhase::Question || !namesCurrentQuestion(s, e.questionId))
                return s;
            return s.copyWith({.phase = RunPhase::Locked, .busy = false});
        }
        RunState operator()(const RevealedEvent &e) const
        {
            // Locking first is not required: a reveal moves an open question straight to Revealed.
            if (!isOpenOrLocked(s.phase) || !namesCurrentQuestion(s, e.reveal.questionId))
                return s;
            return s.copyWith(
                {.phase = RunPhase::Revealed, .reveal = e.reveal, .busy = false, .clearError = true});
        }
    };
    // std::visit needs a handler for every alternative, so a new event type in HostEvent will not
    // compile until Visitor handles it.
    return std::visit(Visitor{state}, event);
}

QVariant RunState::questionValue() const
{
    return variantOf(question);
}

QVariant RunState::revealValue() const
{
    return variantOf(reveal);
}

QVariant RunState::finishedValue() const
{
    return variantOf(finished);
}

QVariant RunState::invitedAgainValue() const
{
    return variantOf(invitedAgain);
}

QVariant RunState::autoInfoValue() const
{
    return variantOf(autoInfo);
}

} // namespace qv
