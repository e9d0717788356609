#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

namespace qv {

// One player of one sound; failures are thrown as PlatformError.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    // Keep the loaded sound ready after it ends instead of releasing it.
    virtual void setReleaseModeStop() = 0;
    virtual QCoro::Task<void> stop() = 0;
    // Plays an application asset (a path below the asset folder, e.g. "sounds/ding.wav") from its start.
    virtual QCoro::Task<void> playAsset(QString assetPath) = 0;
};

class AudioPlayerPlugin {
public:
    virtual ~AudioPlayerPlugin() = default;
    // Creates a player known to the audio platform by the given identifier (e.g. "qv-ding").
    virtual std::unique_ptr<AudioPlayer> createPlayer(const QString &playerId) = 0;
};

} // namespace qv
