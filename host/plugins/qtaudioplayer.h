#pragma once

#include "app/platform/audioplayerplugin.h"

#include <QPointer>
#include <QSoundEffect>

namespace qv::host {

// One QSoundEffect per player: low latency, and an effect never overlaps itself.
class QtAudioPlayer : public AudioPlayer {
public:
    explicit QtAudioPlayer(const QString &playerId);
    ~QtAudioPlayer() override;

    void setReleaseModeStop() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> playAsset(QString assetPath) override;

private:
    QSoundEffect *m_effect;
};

class QtAudioPlayerPlugin : public AudioPlayerPlugin {
public:
    std::unique_ptr<AudioPlayer> createPlayer(const QString &playerId) override;
};

} // namespace qv::host
