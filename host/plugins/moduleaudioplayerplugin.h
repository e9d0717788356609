#pragma once

#include "core/platform/audioplayerplugin.h"

#include <QString>
#include <chrono>
#include <memory>

namespace qv::host {

// The audio player plugin of the program: Qt Multimedia lives in a module of its own that is loaded when
// the first player is made, so the program starts without mapping Qt Multimedia and its audio libraries.
// The module is found like the App library, through the program's run path. A module that cannot be
// loaded fails that player (PlatformError) and is tried again for the next one.
class ModuleAudioPlayerPlugin : public AudioPlayerPlugin {
public:
    static constexpr const char *moduleFile = "libQvAudioPlayer.so";

    explicit ModuleAudioPlayerPlugin(const QString &assetRoot = QStringLiteral(":/assets/"),
                                     std::chrono::milliseconds loadTimeout = std::chrono::seconds(5),
                                     const QString &module = QString::fromLatin1(moduleFile));
    ~ModuleAudioPlayerPlugin() override;

    std::unique_ptr<AudioPlayer> createPlayer(const QString &playerId) override;

private:
    AudioPlayerPlugin &loaded();

    QString m_assetRoot;
    std::chrono::milliseconds m_loadTimeout;
    QString m_module;
    std::unique_ptr<AudioPlayerPlugin> m_plugin;
};

} // namespace qv::host
