/*
 * Compares two successive run states and reports the one-off effects the step calls for; it plays
 * and shows nothing itself.
 */
#include "features/run/stagereactions.h"

namespace qv {

StageReactions StageReactions::between(const RunState &previous, const RunState &next)
{
    StageReactions reactions;
    if (next.phase == RunPhase::Question && next.question) {
        // Matched by id, so returning to the open phase of the same question gives no second ding.
        const bool seen = previous.question && previous.question->id == next.question->id;
        reactions.ding = !seen;
    }
    reactions.lock = next.phase == RunPhase::Locked && previous.phase == RunPhase::Question;
    // Errors while connecting stay in the error pane.
    if (next.error && next.error != previous.error && next.phase != RunPhase::Connecting)
        reactions.toast = next.error;
    if (next.invitedAgain && next.invitedAgain != previous.invitedAgain)
        reactions.invitedAgain = next.invitedAgain;
    return reactions;
}

} // namespace qv
