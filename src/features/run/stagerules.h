#pragma once

#include "live/runstate.h"

#include <QString>

namespace qv {

// What the run screen shows and offers for one run state. Pure rules, shared by the screen's drawing and
// its keys, so a key can only ever do what a visible button does.

// The body below the stage bar.
enum class StageBody {
    ConnectError, // connecting, with the error and its retry
    Connecting,   // connecting, waiting
    Lobby,
    Question,  // question, locked and revealed
    Results,   // finished, with its record
    NoResults, // finished, but the state carries no record to show
    Cancelled
};

// The one main action a stage shows, as a clicker's forward key presses it.
enum class StageAction { None, Start, Reveal, Next, Finish };

StageBody stageBody(const RunState &state);
// Views cross-fade only when this changes: the states of one question and the move to the next share one.
QString stageFadeKey(const RunState &state);
// Neither finished nor cancelled.
bool isLive(const RunState &state);
// After a reveal, "finish" rather than "next": on the last question of a known total.
bool nextIsFinish(const RunState &state);
// The stage bar's online flag: first connecting counts as online, so "Reconnecting…" shows only later.
bool barOnline(const RunState &state);
bool showsAutoStatus(const RunState &state);
bool menuOffersEndTest(const RunState &state);
bool menuOffersCancel(const RunState &state);
bool showsStageBar(const RunState &state);
StageAction mainAction(const RunState &state);

} // namespace qv
