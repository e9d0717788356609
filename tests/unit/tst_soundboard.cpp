/*
 * Checks that the sound board makes one player per effect on first use, restarts it on later
 * plays, and turns platform failures into log lines. The board runs on a fake audio plugin, and
 * the plugin and its players write their calls to one shared Script, which also says which of them
 * fail. A message handler installed for each test collects the log in g_log. The tests then
 * compare both lists exactly, so an extra call or message fails them too.
 */
#include "core/platform/platformerror.h"
#include "core/platform/audioplayerplugin.h"
#include "sound/audiosoundboard.h"

#include <QCoroTask>
#include <QFile>
#include <QSet>
#include <QTest>

using qv::AudioPlayer;
using qv::AudioPlayerPlugin;
using qv::AudioSoundBoard;
using qv::PlatformError;
using qv::Sfx;

namespace {

// Records every call; failures are scripted per player id or asset.
struct Script {
    // One list for the plugin and all its players, so the order of calls across players can be
    // checked.
    QStringList events;
    QSet<QString> failCreate; // player ids whose creation throws once
    QSet<QString> failAssets; // asset paths that cannot be played
    QSet<QString> failStop;   // player ids whose stop throws
};

// Keeps a reference to the script and writes to it even on destruction, so the script has to
// outlive every player.
class FakePlayer : public AudioPlayer {
public:
    FakePlayer(Script &script, QString id) : m_script(script), m_id(std::move(id)) {}
    ~FakePlayer() override { m_script.events << "destroy " + m_id; }
    void setReleaseModeStop() override { m_script.events << "releaseStop " + m_id; }
    QCoro::Task<void> stop() override
    {
        // Recorded before the throw, so a failing stop still shows up as attempted.
        m_script.events << "stop " + m_id;
        if (m_script.failStop.contains(m_id))
            throw PlatformError(QStringLiteral("device gone"));
        co_return;
    }
    QCoro::Task<void> playAsset(QString assetPath) override
    {
        // The throw comes before the record here, so a play that failed leaves no "play" event.
        if (m_script.failAssets.contains(assetPath))
            throw PlatformError("asset not found: " + assetPath);
        m_script.events << "play " + m_id + " " + assetPath;
        co_return;
    }

private:
    Script &m_script;
    QString m_id;
};

class FakeAudio : public AudioPlayerPlugin {
public:
    explicit FakeAudio(Script &script) : m_script(script) {}
    std::unique_ptr<AudioPlayer> createPlayer(const QString &playerId) override
    {
        // QSet::remove returns true only if the id was there, and takes it out, so the next
        // attempt for that player succeeds.
        if (m_script.failCreate.remove(playerId))
            throw PlatformError(QStringLiteral("no output device"));
        m_script.events << "create " + playerId;
        return std::make_unique<FakePlayer>(m_script, playerId);
    }

private:
    Script &m_script;
};

// Global because a Qt message handler is a plain function pointer and cannot reach the test
// object.
QStringList g_log;
// Keeps every message whatever its type, so a check for an empty log means that nothing at all was
// said.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

} // namespace

class TstSoundBoard : public QObject {
    Q_OBJECT

    Script m_script;
    std::unique_ptr<FakeAudio> m_audio;
    bool m_muted = false;
    std::unique_ptr<AudioSoundBoard> m_board;
    QtMessageHandler m_previous = nullptr;

private slots:
    void init()
    {
        // Assigned in place, so the references that the fakes take to the script stay good from
        // test to test.
        m_script = Script{};
        m_muted = false;
        m_audio = std::make_unique<FakeAudio>(m_script);
        // The board gets a function and not a value, so a test can flip m_muted after the board is
        // built.
        m_board = std::make_unique<AudioSoundBoard>([this] { return m_muted; }, m_audio.get());
        g_log.clear();
        m_previous = qInstallMessageHandler(capture);
    }

    void cleanup()
    {
        // Put back first, so nothing logged while the board is torn down goes to g_log.
        qInstallMessageHandler(m_previous);
        // Destroying the board destroys its players, which still write to m_script. The next
        // init() clears those events.
        m_board.reset();
    }

    void mutedPlaysCreateNoPlayer()
    {
        m_muted = true;
        QCoro::waitFor(m_board->play(Sfx::Ding));
        QCOMPARE(m_script.events, QStringList());
        QCOMPARE(g_log, QStringList());

        // The setting is read at each call.
        m_muted = false;
        QCoro::waitFor(m_board->play(Sfx::Ding));
        // The release mode is set once, right after creation. The stop comes before every play,
        // even the first.
        QCOMPARE(m_script.events, QStringList({"create qv-ding", "releaseStop qv-ding", "stop qv-ding",
                                               "play qv-ding sounds/ding.wav"}));
    }

    void eachEffectHasOnePlayerThatRestarts()
    {
        QCoro::waitFor(m_board->play(Sfx::Tick));
        // The second tick reuses the player: there is no "create" or "releaseStop", only a stop
        // that rewinds and a new play.
        QCoro::waitFor(m_board->play(Sfx::Tick));
        QCoro::waitFor(m_board->play(Sfx::Ding));
        QCOMPARE(m_script.events, QStringList({
                                      "create qv-tick",
                                      "releaseStop qv-tick",
                                      "stop qv-tick",
                                      "play qv-tick sounds/tick.wav",
                                      "stop qv-tick",
                                      "play qv-tick sounds/tick.wav",
                                      "create qv-ding",
                                      "releaseStop qv-ding",
                                      "stop qv-ding",
                                      "play qv-ding sounds/ding.wav",
                                  }));
        QCOMPARE(g_log, QStringList());
    }

    void failingAssetOnlyLogs()
    {
        m_script.failAssets << "sounds/tick.wav";
        QCoro::waitFor(m_board->play(Sfx::Tick));
        // The player is kept although the asset failed, so the second try only stops it and fails
        // again, with a log line for each attempt.
        QCoro::waitFor(m_board->play(Sfx::Tick));
        QCOMPARE(g_log, QStringList({"Sound tick: asset not found: sounds/tick.wav",
                                     "Sound tick: asset not found: sounds/tick.wav"}));
        QCOMPARE(m_script.events,
                 QStringList({"create qv-tick", "releaseStop qv-tick", "stop qv-tick", "stop qv-tick"}));
    }

    void stopAllThenPlayRestartsOnTheSamePlayer()
    {
        QCoro::waitFor(m_board->play(Sfx::Fanfare));
        QCoro::waitFor(m_board->play(Sfx::Applause));
        // Drops the events of the setup, so the comparison covers only what follows.
        m_script.events.clear();
        QCoro::waitFor(m_board->stopAll());
        QCoro::waitFor(m_board->play(Sfx::Fanfare));
        // The first two stops come from stopAll(), the third from play() itself. No "create"
        // appears, so stopping does not discard the players.
        QCOMPARE(m_script.events, QStringList({"stop qv-fanfare", "stop qv-applause", "stop qv-fanfare",
                                               "play qv-fanfare sounds/fanfare.wav"}));
    }

    void stopAllGoesOnPastAPlayerThatCannotStop()
    {
        QCoro::waitFor(m_board->play(Sfx::Whoosh));
        QCoro::waitFor(m_board->play(Sfx::Drumroll));
        m_script.failStop << "qv-whoosh";
        m_script.events.clear();
        QCoro::waitFor(m_board->stopAll());
        // The first player throws on its stop, and the second is stopped all the same.
        QCOMPARE(m_script.events, QStringList({"stop qv-whoosh", "stop qv-drumroll"}));
        // A failed stop is passed over in silence, unlike a failed play, which is logged.
        QCOMPARE(g_log, QStringList());
    }

    void failedCreationIsNotRemembered()
    {
        m_script.failCreate << "qv-lock";
        QCoro::waitFor(m_board->play(Sfx::Lock));
        QCOMPARE(g_log, QStringList({"Sound lock: no output device"}));
        QCOMPARE(m_script.events, QStringList());
        // Nothing was kept from the failed creation, so there is no player to stop.
        QCoro::waitFor(m_board->stopAll());
        QCOMPARE(m_script.events, QStringList());

        // The scripted failure was used up by the first attempt, so this play creates the player
        // afresh. The log still holds only the earlier line.
        QCoro::waitFor(m_board->play(Sfx::Lock));
        QCOMPARE(m_script.events, QStringList({"create qv-lock", "releaseStop qv-lock", "stop qv-lock",
                                               "play qv-lock sounds/lock.wav"}));
        QCOMPARE(g_log.size(), 1);
    }

    void withoutAnAudioPlatformOnlyLogs()
    {
        // Built without a plugin and never muted, so play() gets as far as needing a player and
        // finds none.
        AudioSoundBoard board([] { return false; });
        QCoro::waitFor(board.play(Sfx::Tick));
        QCOMPARE(g_log, QStringList({"Sound tick: no audio player"}));
    }

    void everyEffectHasItsAsset()
    {
        // Written out by hand, so a new effect has to be added here before its asset is checked.
        const QList<Sfx> all{Sfx::Tick,     Sfx::Ding,    Sfx::Lock,    Sfx::Whoosh,
                             Sfx::Drumroll, Sfx::Fanfare, Sfx::Applause};
        // The path points into the Qt resources compiled into the test, and the failure message
        // names the missing asset.
        for (Sfx effect : all)
            QVERIFY2(QFile::exists(":/assets/" + qv::sfxAsset(effect)), qPrintable(qv::sfxAsset(effect)));
    }
};

QTEST_GUILESS_MAIN(TstSoundBoard)
#include "tst_soundboard.moc"
