#include "sound/soundboard.h"

namespace qv {

void SoundBoard::fire(Sfx effect)
{
    // Nobody awaits: the task runs to its end on the event loop and keeps its failures to itself.
    play(effect);
}

void SoundBoard::silence()
{
    stopAll();
}

} // namespace qv
