#pragma once

#include "sound/soundboard.h"

#include <QList>

namespace qv::test {

// A sound board that plays nothing and keeps what it was asked to do, in order.
class RecordingSoundBoard : public SoundBoard {
    Q_OBJECT
public:
    using SoundBoard::SoundBoard;

    QCoro::Task<void> play(Sfx effect) override;
    QCoro::Task<void> stopAll() override;

    QList<Sfx> played;
    int stops = 0;

signals:
    // At the moment an effect is asked for.
    void playing(qv::effects::Sfx effect);
};

} // namespace qv::test
