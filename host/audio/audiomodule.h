#pragma once

// The entry point of the audio module: the program loads the module (and Qt Multimedia with it) when the
// first sound plays, not at start.
#include "core/platform/audioplayerplugin.h"

#include <QString>

// Name of the module's factory, as looked up in the loaded module.
#define QV_AUDIO_MODULE_FACTORY "qvCreateAudioPlayerPlugin"

// Creates the Qt Multimedia audio player plugin; assets are looked up below assetRoot, and a sound not
// decoded within loadTimeoutMs fails. The caller owns the result.
using QvAudioModuleFactory = qv::AudioPlayerPlugin *(const QString &assetRoot, long long loadTimeoutMs);

extern "C" Q_DECL_EXPORT qv::AudioPlayerPlugin *qvCreateAudioPlayerPlugin(const QString &assetRoot,
                                                                          long long loadTimeoutMs);
