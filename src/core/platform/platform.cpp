/*
 * Holds the platform services in one process-wide registry that owns them. The register calls move
 * a plugin in and note its name, and the getters hand out plain pointers that stay owned here.
 * Registration therefore has to come before the first use, and a caller must not delete what it
 * gets or keep it past a replacement or reset().
 */
#include "core/platform/platform.h"

namespace qv {
namespace {

struct Registry {
    std::unique_ptr<AudioPlayerPlugin> audio;
    std::unique_ptr<SecureStoragePlugin> storage;
    std::unique_ptr<ScreenInfoPlugin> screens;
    std::unique_ptr<UrlOpenerPlugin> opener;
    std::unique_ptr<WindowControllerPlugin> window;
    QStringList names;
};

// Built on the first call, so registering does not depend on the order in which static objects are
// initialised.
Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void Platform::registerAudioPlayer(std::unique_ptr<AudioPlayerPlugin> plugin)
{
    // A second registration destroys the plugin held before, and its name is then listed twice.
    registry().audio = std::move(plugin);
    registry().names << QStringLiteral("AudioPlayerPlugin");
}

void Platform::registerSecureStorage(std::unique_ptr<SecureStoragePlugin> plugin)
{
    registry().storage = std::move(plugin);
    registry().names << QStringLiteral("SecureStoragePlugin");
}

void Platform::registerScreenInfo(std::unique_ptr<ScreenInfoPlugin> plugin)
{
    registry().screens = std::move(plugin);
    registry().names << QStringLiteral("ScreenInfoPlugin");
}

void Platform::registerUrlOpener(std::unique_ptr<UrlOpenerPlugin> plugin)
{
    registry().opener = std::move(plugin);
    registry().names << QStringLiteral("UrlOpenerPlugin");
}

void Platform::registerWindowController(std::unique_ptr<WindowControllerPlugin> plugin)
{
    registry().window = std::move(plugin);
    registry().names << QStringLiteral("WindowControllerPlugin");
}

AudioPlayerPlugin *Platform::audioPlayer() { return registry().audio.get(); }
SecureStoragePlugin *Platform::secureStorage() { return registry().storage.get(); }
ScreenInfoPlugin *Platform::screenInfo() { return registry().screens.get(); }
UrlOpenerPlugin *Platform::urlOpener() { return registry().opener.get(); }
WindowControllerPlugin *Platform::windowController() { return registry().window.get(); }
QStringList Platform::registered() { return registry().names; }

void Platform::reset()
{
    // Assigning an empty registry destroys the plugins and clears the names, so pointers fetched
    // earlier must not be used afterwards.
    registry() = Registry{};
}

} // namespace qv
