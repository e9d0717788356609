/*
 * Plays sounds from the program's resources, one QSoundEffect per player. playAsset() checks that
 * the resource exists, sets it as source if it differs from the current one, and starts it without
 * waiting for decoding.
 */
#include "plugins/qtaudioplayer.h"

#include "app/platform/platformerror.h"

#include <QFile>

namespace qv::host {

QtAudioPlayer::QtAudioPlayer(const QString &playerId) : m_effect(new QSoundEffect)
{
    m_effect->setObjectName(playerId);
}

QtAudioPlayer::~QtAudioPlayer()
{
    delete m_effect;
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

QCoro::Task<void> QtAudioPlayer::playAsset(QString assetPath)
{
    const QString resource = QStringLiteral(":/assets/") + assetPath;
    if (!QFile::exists(resource))
        throw PlatformError(QStringLiteral("asset not found: ") + assetPath);
    // "a.wav" gives the resource ":/assets/a.wav" and the URL "qrc:/assets/a.wav".
    const QUrl url(QStringLiteral("qrc") + resource);
    if (m_effect->source() != url)
        m_effect->setSource(url);
    // Only an error already known here throws; a sample still loading goes on to play().
    if (m_effect->status() == QSoundEffect::Error)
        throw PlatformError(QStringLiteral("cannot load ") + assetPath);
    m_effect->play();
    co_return;
}

std::unique_ptr<AudioPlayer> QtAudioPlayerPlugin::createPlayer(const QString &playerId)
{
    return std::make_unique<QtAudioPlayer>(playerId);
}

} // namespace qv::host
