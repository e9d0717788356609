/*
 * Plays each effect on its own audio player and logs a player's failure instead of passing it on.
 * play asks the mute check, gets the player from playerFor, stops it and starts the asset; stopAll
 * goes through the players made so far. Both are coroutines that may outlive the board, so they
 * check a guarded pointer after a wait before using its members again.
 */
#include "sound/audiosoundboard.h"

#include "core/platform/platform.h"
#include "core/platform/platformerror.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>
#include <exception>
#include <vector>

namespace {
Q_LOGGING_CATEGORY(lcSound, "qv.sound")
}

namespace qv {

AudioSoundBoard::AudioSoundBoard(std::function<bool()> muted, AudioPlayerPlugin *plugin, QObject *parent)
    : SoundBoard(parent), m_muted(std::move(muted)), m_plugin(plugin)
{
}

AudioSoundBoard::~AudioSoundBoard() = default;

AudioPlayer *AudioSoundBoard::playerFor(Sfx effect)
{
    auto it = m_players.find(effect);
    if (it != m_players.end())
        return it->second.get();
    // Looked up at each creation, so a platform player registered after this board was built is
    // still found.
    AudioPlayerPlugin *plugin = m_plugin ? m_plugin : Platform::audioPlayer();
    if (!plugin)
        throw PlatformError(QStringLiteral("no audio player"));
    std::unique_ptr<AudioPlayer> player = plugin->createPlayer(QStringLiteral("qv-") + sfxName(effect));
    if (!player)
        throw PlatformError(QStringLiteral("player not created"));
    player->setReleaseModeStop();
    // Remembered only once created, so a failed creation is tried again next time.
    AudioPlayer *raw = player.get();
    // The map owns the player and no entry is erased here, so the returned pointer holds for as
    // long as the board lives.
    m_players.emplace(effect, std::move(player));
    return raw;
}

QCoro::Task<void> AudioSoundBoard::play(Sfx effect)
{
    if (m_muted && m_muted())
        co_return;
    QPointer<AudioSoundBoard> self(this);
    QString error;
    try {
        AudioPlayer *player = playerFor(effect);
        co_await player->stop();
        // If the board went away during the wait, its map destroyed the player too, so player must
        // not be used.
        if (!self)
            co_return;
        co_await player->playAsset(sfxAsset(effect));
    } catch (const PlatformError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isNull())
        qCWarning(lcSound).noquote() << QStringLiteral("Sound ") + sfxName(effect) + QStringLiteral(": ") +
                                            error;
}

QCoro::Task<void> AudioSoundBoard::stopAll()
{
    QPointer<AudioSoundBoard> self(this);
    std::vector<Sfx> effects;
    // The keys are copied because the map may be gone after any wait below. A player added
    // meanwhile is not stopped.
    for (const auto &entry : m_players)
        effects.push_back(entry.first);
    for (Sfx effect : effects) {
        if (!self)
            co_return;
        auto it = m_players.find(effect);
        if (it == m_players.end())
            continue;
        try {
            co_await it->second->stop();
        } catch (...) {
            // One player that cannot stop must not keep the others sounding.
        }
    }
}

} // namespace qv
