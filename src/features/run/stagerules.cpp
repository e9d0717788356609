/*
 * Answers what the run screen shows and offers, from one RunState passed in and with nothing
 * remembered between calls. The phase decides first; the error, finished record, question, total,
 * online and autoInfo fields settle the rest. The menu rules build on isLive() and mainAction() on
 * nextIsFinish(), so a change there moves them too.
 */
#include "features/run/stagerules.h"

namespace qv {

StageBody stageBody(const RunState &state)
{
    switch (state.phase) {
    case RunPhase::Connecting:
        return state.error ? StageBody::ConnectError : StageBody::Connecting;
    case RunPhase::Lobby:
        return StageBody::Lobby;
    case RunPhase::Question:
    case RunPhase::Locked:
    case RunPhase::Revealed:
        return StageBody::Question;
    case RunPhase::Finished:
        return state.finished ? StageBody::Results : StageBody::NoResults;
    case RunPhase::Cancelled:
        return StageBody::Cancelled;
    }
    return StageBody::Connecting;
}

// Finished with and without a record share one key, so a record that arrives late leaves the key
// as it was.
QString stageFadeKey(const RunState &state)
{
    switch (state.phase) {
    case RunPhase::Connecting:
        return QStringLiteral("connecting");
    case RunPhase::Lobby:
        return QStringLiteral("lobby");
    case RunPhase::Question:
    case RunPhase::Locked:
    case RunPhase::Revealed:
        return QStringLiteral("question");
    case RunPhase::Finished:
        return QStringLiteral("finished");
    case RunPhase::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

bool isLive(const RunState &state)
{
    return state.phase != RunPhase::Finished && state.phase != RunPhase::Cancelled;
}

bool nextIsFinish(const RunState &state)
{
    // An unknown total never counts as the last question. The index starts at 0, so of 10
    // questions index 9 finishes (9 + 1 >= 10) and index 8 goes on.
    if (!state.question || state.total < 1)
        return false;
    return state.question->index + 1 >= state.total;
}

bool barOnline(const RunState &state)
{
    return state.phase == RunPhase::Connecting || state.online;
}

bool showsAutoStatus(const RunState &state)
{
    return isLive(state) && state.phase != RunPhase::Connecting && state.autoInfo.has_value();
}

bool menuOffersEndTest(const RunState &state)
{
    return isLive(state) && state.phase != RunPhase::Lobby && state.phase != RunPhase::Connecting;
}

bool menuOffersCancel(const RunState &state)
{
    return isLive(state);
}

bool showsStageBar(const RunState &state)
{
    return state.phase != RunPhase::Finished;
}

StageAction mainAction(const RunState &state)
{
    switch (state.phase) {
    case RunPhase::Lobby:
        return StageAction::Start;
    case RunPhase::Question:
    case RunPhase::Locked:
        // Revealing works from both the open and the locked phase, but without a question there is
        // nothing to reveal and the key does nothing.
        return state.question ? StageAction::Reveal : StageAction::None;
    case RunPhase::Revealed:
        if (!state.question)
            return StageAction::None;
        return nextIsFinish(state) ? StageAction::Finish : StageAction::Next;
    case RunPhase::Connecting:
    case RunPhase::Finished:
    case RunPhase::Cancelled:
        return StageAction::None;
    }
    return StageAction::None;
}

} // namespace qv
