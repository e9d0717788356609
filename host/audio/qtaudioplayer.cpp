/*
 * Plays assets through one QSoundEffect per player. playAsset first awaits ensureLoaded, which
 * checks the file, sets the source and suspends until decoding ends; failures surface as
 * PlatformError. The player can be destroyed during that wait, so both coroutines watch the effect
 * through a local QPointer.
 */
#include "audio/qtaudioplayer.h"

#include "core/platform/platformerror.h"

#include <QCoroSignal>
#include <QFile>

namespace qv::host {

QtAudioPlayer::QtAudioPlayer(const QString &playerId, const QString &assetRoot,
                             std::chrono::milliseconds loadTimeout)
    : m_effect(new QSoundEffect), m_assetRoot(assetRoot), m_loadTimeout(loadTimeout)
{
    m_effect->setObjectName(playerId);
}

QtAudioPlayer::~QtAudioPlayer()
{
    // Clears the QPointer copies held by suspended coroutines, which is how they learn that the
    // player is gone.
    delete m_effect.data();
}

void QtAudioPlayer::setReleaseModeStop()
{
    // QSoundEffect keeps its sample loaded after playing; nothing to change.
}

QCoro::Task<void> QtAudioPlayer::stop()
{
    m_effect->stop();
    co_return;
}

QCoro::Task<void> QtAudioPlayer::ensureLoaded(QString assetPath)
{
    const QString file = m_assetRoot + assetPath;
    if (!QFile::exists(file))
        throw PlatformError(QStringLiteral("asset not found: ") + assetPath);
    // QSoundEffect takes a URL, so the resource path ":/assets/a.wav" becomes "qrc:/assets/a.wav";
    // other paths are local files.
    const QUrl url =
        file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file) : QUrl::fromLocalFile(file);
    // Replaying the same asset keeps its decoded sample and skips the wait below.
    if (m_effect->source() != url)
        m_effect->setSource(url);
    // The sample is decoded in the background: wait for the verdict, so a bad file is reported.
    QPointer<QSoundEffect> effect = m_effect;
    // The timeout restarts with each status change. Members are read only while the effect lives,
    // since the destructor deletes it before they go.
    while (effect && (effect->status() == QSoundEffect::Loading || effect->status() == QSoundEffect::Null)) {
        QSoundEffect *raw = effect.data();
        const auto changed = co_await qCoro(raw, &QSoundEffect::statusChanged, m_loadTimeout);
        if (!changed.has_value())
            throw PlatformError(QStringLiteral("not loaded in time: ") + assetPath);
    }
    if (!effect)
        throw PlatformError(QStringLiteral("player closed"));
    if (effect->status() != QSoundEffect::Ready)
        throw PlatformError(QStringLiteral("cannot load ") + assetPath);
}

QCoro::Task<void> QtAudioPlayer::playAsset(QString assetPath)
{
    QPointer<QSoundEffect> effect = m_effect;
    co_await ensureLoaded(assetPath);
    if (effect)
        effect->play();
}

QtAudioPlayerPlugin::QtAudioPlayerPlugin(const QString &assetRoot, std::chrono::milliseconds loadTimeout)
    : m_assetRoot(assetRoot), m_loadTimeout(loadTimeout)
{
}

std::unique_ptr<AudioPlayer> QtAudioPlayerPlugin::createPlayer(const QString &playerId)
{
    return std::make_unique<QtAudioPlayer>(playerId, m_assetRoot, m_loadTimeout);
}

} // namespace qv::host
