/*
 * Lays out the whole show as a list of timed steps by moving one running time forward after each
 * of them. The length is read from the last step of that same list, so the two cannot differ.
 */
#include "features/results/show/showtimeline.h"

namespace qv {

namespace {

ShowStep step(qint64 atMs, std::optional<Sfx> sound)
{
    ShowStep s;
    s.atMs = atMs;
    s.sound = sound;
    return s;
}

} // namespace

// For 7 rows and 3 places: rows from 900, drum roll at 5450, places at 8250 and 9450, winner at
// 10650, applause at 11350, done at 12750. With neither rows nor places, only done remains, at
// 900.
QList<ShowStep> ShowTimeline::steps(int rankRows, int podiumPlaces)
{
    QList<ShowStep> out;
    qint64 t = LeadInMs;
    for (int k = 1; k <= rankRows; ++k) {
        ShowStep row = step(t, Sfx::Whoosh);
        row.revealedRows = k;
        out.append(row);
        t += RowMs;
    }
    if (podiumPlaces > 0) {
        out.append(step(t, Sfx::Drumroll));
        t += rankRows > 0 ? DrumrollAfterRowsMs : DrumrollMs;
    }
    for (int c = 1; c <= podiumPlaces; ++c) {
        if (c < podiumPlaces) {
            ShowStep place = step(t, Sfx::Whoosh);
            place.revealedPlaces = c;
            out.append(place);
            t += PlaceMs;
        } else {
            ShowStep winner = step(t, Sfx::Fanfare);
            winner.revealedPlaces = c;
            winner.confetti = true;
            out.append(winner);
            t += ApplauseAfterMs;
            out.append(step(t, Sfx::Applause));
            t += WinnerMs;
        }
    }
    ShowStep done = step(t, std::nullopt);
    done.done = true;
    out.append(done);
    return out;
}

qint64 ShowTimeline::lengthMs(int rankRows, int podiumPlaces)
{
    return steps(rankRows, podiumPlaces).constLast().atMs;
}

} // namespace qv
