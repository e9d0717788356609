#pragma once

#include "sound/sfx.h"

#include <QList>
#include <optional>

namespace qv {

// One moment of the results show: what happens, counted from the start of the sequence.
struct ShowStep {
    qint64 atMs = 0;
    std::optional<Sfx> sound;
    std::optional<int> revealedRows;
    std::optional<int> revealedPlaces;
    bool confetti = false;
    bool done = false;

    friend bool operator==(const ShowStep &, const ShowStep &) = default;
};

// The show's fixed choreography for a leaderboard: ranks 4 to 10 from the bottom up, a drum roll, the
// podium from its lowest place to the winner with fanfare, applause and confetti, then done.
class ShowTimeline {
public:
    static constexpr qint64 LeadInMs = 900;
    static constexpr qint64 RowMs = 650;
    static constexpr qint64 DrumrollMs = 2400;
    static constexpr qint64 DrumrollAfterRowsMs = 2800;
    static constexpr qint64 PlaceMs = 1200;
    static constexpr qint64 ApplauseAfterMs = 700;
    static constexpr qint64 WinnerMs = 1400;

    // Steps in time order; the last one sets done.
    static QList<ShowStep> steps(int rankRows, int podiumPlaces);
    // When done is set.
    static qint64 lengthMs(int rankRows, int podiumPlaces);
};

} // namespace qv
