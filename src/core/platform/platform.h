#pragma once

#include "core/platform/audioplayerplugin.h"
#include "core/platform/screeninfoplugin.h"
#include "core/platform/securestorageplugin.h"
#include "core/platform/urlopenerplugin.h"
#include "core/platform/windowcontrollerplugin.h"

#include <QStringList>
#include <memory>

namespace qv {

// The five platform services the App reaches the system through. The host registers them once, in this
// order, before the App's entry runs; tests register their own. The App never names a concrete one.
class Platform {
public:
    static void registerAudioPlayer(std::unique_ptr<AudioPlayerPlugin> plugin);
    static void registerSecureStorage(std::unique_ptr<SecureStoragePlugin> plugin);
    static void registerScreenInfo(std::unique_ptr<ScreenInfoPlugin> plugin);
    static void registerUrlOpener(std::unique_ptr<UrlOpenerPlugin> plugin);
    static void registerWindowController(std::unique_ptr<WindowControllerPlugin> plugin);

    // Null until registered.
    static AudioPlayerPlugin *audioPlayer();
    static SecureStoragePlugin *secureStorage();
    static ScreenInfoPlugin *screenInfo();
    static UrlOpenerPlugin *urlOpener();
    static WindowControllerPlugin *windowController();

    // Registration names in the order they were registered (for diagnostics and tests).
    static QStringList registered();
    // Drops every plugin; for tests that register their own set.
    static void reset();
};

} // namespace qv
