/*
 * Completes sound requests at once; an effect is listed before its signal goes out.
 */
#include "support/recordingsoundboard.h"

namespace qv::test {

QCoro::Task<void> RecordingSoundBoard::play(Sfx effect)
{
    played.append(effect);
    emit playing(effect);
    co_return;
}

QCoro::Task<void> RecordingSoundBoard::stopAll()
{
    ++stops;
    co_return;
}

} // namespace qv::test
