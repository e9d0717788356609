// The sound board on the real Qt audio player: a sound that cannot be decoded is reported in the log line,
// even though the player only learns it after loading in the background.
#include "plugins/qtaudioplayer.h"
#include "sound/audiosoundboard.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using qv::AudioSoundBoard;
using qv::Sfx;
using qv::host::QtAudioPlayerPlugin;

class TstQtAudioPlayer : public QObject {
    Q_OBJECT

private slots:
    void failuresEndInTheSoundLine_data()
    {
        QTest::addColumn<QByteArray>("content"); // of sounds/ding.wav; empty: the file is missing
        QTest::addColumn<QString>("logLine");    // expected warning; empty: none

        QFile shipped(QStringLiteral(":/assets/sounds/ding.wav"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray wav = shipped.readAll();

        QTest::newRow("shipped sound plays") << wav << QString();
        QTest::newRow("not a wav") << QByteArray("RIFF0000WAVEjunkjunkjunkjunk")
                                   << "^Sound ding: cannot load sounds/ding.wav$";
        // A header without its data leaves the decoder waiting for ever: the player gives up.
        QTest::newRow("cut short") << wav.left(20) << "^Sound ding: not loaded in time: sounds/ding.wav$";
        QTest::newRow("missing") << QByteArray() << "^Sound ding: asset not found: sounds/ding.wav$";
    }

    void failuresEndInTheSoundLine()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, logLine);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("sounds")));
        if (!content.isEmpty()) {
            QFile file(root.filePath(QStringLiteral("sounds/ding.wav")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QtAudioPlayerPlugin plugin(root.path() + QLatin1Char('/'), std::chrono::seconds(2));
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
