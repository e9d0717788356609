// The sound board on the real Qt audio player, loaded as the program loads it (its module, with the first
// sound): a sound that cannot be decoded is reported in the log line, even though the player only learns it
// after loading in the background, and so is a module that cannot be loaded.
#include "plugins/moduleaudioplayerplugin.h"
#include "sound/audiosoundboard.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using qv::AudioSoundBoard;
using qv::Sfx;
using qv::host::ModuleAudioPlayerPlugin;

class TstQtAudioPlayer : public QObject {
    Q_OBJECT

private slots:
    void failuresEndInTheSoundLine_data()
    {
        QTest::addColumn<QByteArray>("content"); // of sounds/ding.wav; empty: the file is missing
        QTest::addColumn<QString>("logLine");    // expected warning; empty: none
        QTest::addColumn<QString>("module");     // file name of the audio module

        QFile shipped(QStringLiteral(":/assets/sounds/ding.wav"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray wav = shipped.readAll();

        const QString module = QString::fromLatin1(ModuleAudioPlayerPlugin::moduleFile);
        QTest::newRow("shipped sound plays") << wav << QString() << module;
        QTest::newRow("not a wav") << QByteArray("RIFF0000WAVEjunkjunkjunkjunk")
                                   << "^Sound ding: cannot load sounds/ding.wav$" << module;
        // A header without its data leaves the decoder waiting for ever: the player gives up.
        QTest::newRow("cut short") << wav.left(20) << "^Sound ding: not loaded in time: sounds/ding.wav$"
                                   << module;
        QTest::newRow("missing") << QByteArray() << "^Sound ding: asset not found: sounds/ding.wav$" << module;
        QTest::newRow("no audio module")
            << wav << "^Sound ding: audio module not loaded: libQvNoSuchPlayer\\.so: .+$"
            << QStringLiteral("libQvNoSuchPlayer.so");
    }

    void failuresEndInTheSoundLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logLine);
        QFETCH(QString, module);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("sounds")));
        if (!content.isEmpty()) {
            QFile file(root.filePath(QStringLiteral("sounds/ding.wav")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ModuleAudioPlayerPlugin plugin(root.path() + QLatin1Char('/'), std::chrono::seconds(2), module);
        AudioSoundBoard board([] { return false; }, &plugin);

        if (!logLine.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logLine));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Sound ")));
        QCoro::waitFor(board.play(Sfx::Ding));
        // A second play reuses the player and ends the same way.
        if (!logLine.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logLine));
        QCoro::waitFor(board.play(Sfx::Ding));
    }
};

QTEST_MAIN(TstQtAudioPlayer)
#include "tst_qtaudioplayer.moc"
