#pragma once

#include "sound/soundboard.h"

#include <functional>
#include <map>
#include <memory>

namespace qv {

class AudioPlayer;
class AudioPlayerPlugin;

// Plays effects through the platform's audio player: one player per effect, made on first use and kept,
// so an effect never overlaps itself while different effects sound together.
class AudioSoundBoard : public SoundBoard {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sound board is handed out by the program")

public:
    // muted is asked at the start of every play, so a change of the setting counts from the next effect.
    // Without a plugin the registered platform audio player is used.
    explicit AudioSoundBoard(std::function<bool()> muted, AudioPlayerPlugin *plugin = nullptr,
                             QObject *parent = nullptr);
    ~AudioSoundBoard() override;

    QCoro::Task<void> play(Sfx effect) override;
    QCoro::Task<void> stopAll() override;

private:
    AudioPlayer *playerFor(Sfx effect);

    std::function<bool()> m_muted;
    AudioPlayerPlugin *m_plugin;
    std::map<Sfx, std::unique_ptr<AudioPlayer>> m_players;
};

} // namespace qv
