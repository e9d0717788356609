#include "plugins/moduleaudioplayerplugin.h"

#include "core/platform/platformerror.h"
#include "audio/audiomodule.h"

#include <dlfcn.h>

namespace qv::host {

ModuleAudioPlayerPlugin::ModuleAudioPlayerPlugin(const QString &assetRoot,
                                                 std::chrono::milliseconds loadTimeout, const QString &module)
    : m_assetRoot(assetRoot), m_loadTimeout(loadTimeout), m_module(module)
{
}

// The module stays loaded: Qt Multimedia keeps threads and global state for the rest of the process.
ModuleAudioPlayerPlugin::~ModuleAudioPlayerPlugin() = default;

AudioPlayerPlugin &ModuleAudioPlayerPlugin::loaded()
{
    if (m_plugin)
        return *m_plugin;
    // Called from the program itself (this library is linked into it), so a bare file name is searched in
    // the program's run path: next to the App library, in the build tree and when installed.
    void *handle = dlopen(m_module.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        throw PlatformError(QStringLiteral("audio module not loaded: ") +
                            QString::fromLocal8Bit(reason ? reason : "unknown reason"));
    }
    auto *factory = reinterpret_cast<QvAudioModuleFactory *>(dlsym(handle, QV_AUDIO_MODULE_FACTORY));
    if (!factory)
        throw PlatformError(QStringLiteral("audio module without its entry: ") + m_module);
    m_plugin.reset(factory(m_assetRoot, m_loadTimeout.count()));
    if (!m_plugin)
        throw PlatformError(QStringLiteral("audio module made no player plugin"));
    return *m_plugin;
}

std::unique_ptr<AudioPlayer> ModuleAudioPlayerPlugin::createPlayer(const QString &playerId)
{
    return loaded().createPlayer(playerId);
}

} // namespace qv::host
