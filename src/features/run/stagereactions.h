#pragma once

#include "live/runstate.h"

#include <QString>
#include <optional>

namespace qv {

// What the run screen does, besides redrawing, when the run state moves from one value to the next.
struct StageReactions {
    bool ding = false;               // a question not shown before
    bool lock = false;               // answers locked while the question was open
    std::optional<QString> toast;    // an error to show once (then cleared)
    std::optional<int> invitedAgain; // the count of a new send-again outcome

    static StageReactions between(const RunState &previous, const RunState &next);

    friend bool operator==(const StageReactions &, const StageReactions &) = default;
};

} // namespace qv
