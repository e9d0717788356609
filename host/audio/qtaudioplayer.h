#pragma once

#include "core/platform/audioplayerplugin.h"

#include <QPointer>
#include <QSoundEffect>
#include <chrono>

namespace qv::host {

// One QSoundEffect per player: low latency, and an effect never overlaps itself.
class QtAudioPlayer : public AudioPlayer {
public:
    // Assets are looked up below assetRoot: the application's resources, or a folder on disk.
    explicit QtAudioPlayer(const QString &playerId, const QString &assetRoot = QStringLiteral(":/assets/"),
                           std::chrono::milliseconds loadTimeout = std::chrono::seconds(5));
    ~QtAudioPlayer() override;

    void setReleaseModeStop() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> playAsset(QString assetPath) override;

private:
    QCoro::Task<void> ensureLoaded(QString assetPath);

    QPointer<QSoundEffect> m_effect;
    QString m_assetRoot;
    std::chrono::milliseconds m_loadTimeout;
};

class QtAudioPlayerPlugin : public AudioPlayerPlugin {
public:
    explicit QtAudioPlayerPlugin(const QString &assetRoot = QStringLiteral(":/assets/"),
                                 std::chrono::milliseconds loadTimeout = std::chrono::seconds(5));
    std::unique_ptr<AudioPlayer> createPlayer(const QString &playerId) override;

private:
    QString m_assetRoot;
    std::chrono::milliseconds m_loadTimeout;
};

} // namespace qv::host
