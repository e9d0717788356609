#pragma once

#include "core/platform/audioplayerplugin.h"
#include "core/platform/platform.h"
#include "core/platform/platformerror.h"
#include "core/platform/screeninfoplugin.h"
#include "core/platform/urlopenerplugin.h"
#include "core/platform/windowcontrollerplugin.h"

#include "support/fakesecurestorage.h"

#include <QList>
#include <QString>
#include <QUrl>

// What the platform cannot give in a test: a window that records full-screen requests, audio players that
// record what they were asked to play, one display, and an opener that opens nothing.
class ScriptedWindow : public qv::WindowControllerPlugin {
public:
    bool fullScreen = false;
    QList<bool> sets;

    void ensureInitialized() override {}
    QCoro::Task<void> waitUntilReadyToShow(qv::WindowOptions) override { co_return; }
    QCoro::Task<void> show() override { co_return; }
    QCoro::Task<void> focus() override { co_return; }
    QCoro::Task<bool> isFullScreen() override { co_return fullScreen; }
    QCoro::Task<void> setFullScreen(bool on) override
    {
        sets.append(on);
        fullScreen = on;
        co_return;
    }
};

class RecordingAudio : public qv::AudioPlayerPlugin {
public:
    QStringList played;

    std::unique_ptr<qv::AudioPlayer> createPlayer(const QString &) override
    {
        return std::make_unique<Player>(this);
    }

private:
    class Player : public qv::AudioPlayer {
    public:
        explicit Player(RecordingAudio *owner) : m_owner(owner) {}
        void setReleaseModeStop() override {}
        QCoro::Task<void> stop() override { co_return; }
        QCoro::Task<void> playAsset(QString assetPath) override
        {
            m_owner->played.append(assetPath);
            co_return;
        }

    private:
        RecordingAudio *m_owner;
    };
};

class OneDisplay : public qv::ScreenInfoPlugin {
public:
    // The desktop's own text size factor.
    explicit OneDisplay(qreal textScale = 1.0) : m_textScale(textScale) {}
    QList<qv::DisplayInfo> displays() const override
    {
        return {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080), true}};
    }
    QPoint cursorPosition() const override { return {}; }
    qreal textScaleFactor() const override { return m_textScale; }

private:
    qreal m_textScale;
};

// Remembers what the program asked to open, and opens nothing.
class RecordingOpener : public qv::UrlOpenerPlugin {
public:
    QList<QUrl> opened;
    QCoro::Task<bool> open(QUrl url) override
    {
        opened.append(url);
        co_return true;
    }
};

// One fake of each platform plugin, registered afresh, with handles on what a test looks at. The handles stay
// valid until the next Platform::reset().
struct FakePlatform {
    ScriptedWindow *window = nullptr;
    RecordingAudio *audio = nullptr;
    FakeSecureStorage *keychain = nullptr;
    RecordingOpener *opener = nullptr;

    static FakePlatform install(qreal desktopTextScale = 1.0)
    {
        qv::Platform::reset();
        auto window = std::make_unique<ScriptedWindow>();
        auto audio = std::make_unique<RecordingAudio>();
        auto keychain = std::make_unique<FakeSecureStorage>();
        auto opener = std::make_unique<RecordingOpener>();
        FakePlatform fakes{window.get(), audio.get(), keychain.get(), opener.get()};
        qv::Platform::registerAudioPlayer(std::move(audio));
        qv::Platform::registerSecureStorage(std::move(keychain));
        qv::Platform::registerScreenInfo(std::make_unique<OneDisplay>(desktopTextScale));
        qv::Platform::registerUrlOpener(std::move(opener));
        qv::Platform::registerWindowController(std::move(window));
        return fakes;
    }
};
