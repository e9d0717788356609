/*
 * Builds the audio player plugin for the caller, turning the plain millisecond count into a
 * duration.
 */
#include "audio/audiomodule.h"

#include "audio/qtaudioplayer.h"

qv::AudioPlayerPlugin *qvCreateAudioPlayerPlugin(const QString &assetRoot, long long loadTimeoutMs)
{
    return new qv::host::QtAudioPlayerPlugin(assetRoot, std::chrono::milliseconds(loadTimeoutMs));
}
