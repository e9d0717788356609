// One window per user and desktop session, across real processes. The test runs copies of itself:
//   first <socket>                          an earlier start: prints "first", then "activated <token>" per hand-over
//   second <socket> <token> <timeout ms>    a later start: exits 0 handed over, 2 became first, 3 no answer
#include "singleinstance.h"
#include "windowactivation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

using qv::host::SingleInstance;

namespace {

// Runs in a child process. Its exit code is what runSecond() and
// simultaneousStartsKeepOneInstance() judge, so the codes here must stay in step with the numbers
// compared there.
int runHelper(const QStringList &args)
{
    const QString mode = args.value(1);
    SingleInstance instance(args.value(2));
    if (mode == QLatin1String("first")) {
        // Connected before claim(), so that a hand-over arriving right after it is not missed.
        QObject::connect(&instance, &SingleInstance::activationRequested, [](const QByteArray &token) {
            // An empty token still prints the space after the word. The tests wait for exactly
            // "activated " in that case.
            std::printf("activated %s\n", token.constData());
            // Output to a pipe is buffered in blocks; without the flush the parent would wait for
            // a line that is still in this process.
            std::fflush(stdout);
        });
        // A "first" helper can lose the race to another one. It then exits 0, which the
        // simultaneous test counts as handed over.
        switch (instance.claim({})) {
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::NotAnswering:
            return 3;
        case SingleInstance::Claim::First:
            break;
        }
        std::printf("first\n");
        std::fflush(stdout);
        // The event loop has to run for later starts to be served. It has no end of its own: the
        // tests kill this process.
        return QCoreApplication::exec();
    }
    switch (instance.claim(args.value(3).toUtf8(), args.value(4).toInt())) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::First:
        return 2;
    case SingleInstance::Claim::NotAnswering:
        return 3;
    }
    return 1;
}

// Reads a process's output until a line equal to `line` arrives; returns everything read.
bool waitForLine(QProcess *process, const QByteArray &line, QByteArray *seen, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    // The limit is checked between waits of up to 200 ms, so a call can last slightly longer than
    // timeoutMs.
    while (clock.elapsed() < timeoutMs) {
        *seen += process->readAllStandardOutput();
        // The whole text is searched, including what earlier calls left in it: "first\nactivated
        // \n" splits into "first", "activated " and an empty piece. A line seen before therefore
        // matches at once.
        if (seen->split('\n').contains(line))
            return true;
        // Comes after the read, so the last output of a process that has just ended is still
        // searched.
        if (process->state() == QProcess::NotRunning)
            return false;
        process->waitForReadyRead(200);
    }
    return false;
}

} // namespace

// Children started by startFirst() outlive the helper method and are ended in cleanup(), while
// runSecond() waits for its own child and returns the exit code. The tests share one directory and
// one socket path, so they depend on cleanup() to start from an empty place.
class TestSingleInstance : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Held by pointer, so that the QProcess pointers given to the tests stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<QProcess>> m_children;

    QString socketPath() const { return m_dir.filePath(QStringLiteral("app-x11-_0.socket")); }

    QProcess *startFirst()
    {
        auto process = std::make_unique<QProcess>();
        // Errors go to the test's own log; standard output stays readable for waitForLine().
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("first"), socketPath()});
        m_children.push_back(std::move(process));
        return m_children.back().get();
    }

    int runSecond(const QString &token = {}, int timeoutMs = 10000)
    {
        // Gives -1 for a crash or a hang, which cannot be mistaken for the helper's own codes 0 to
        // 3.
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("second"), socketPath(), token, QString::number(timeoutMs)});
        // Waits 10 seconds longer than the helper does, so the helper can report its own timeout
        // first: with 500 ms this allows 10500 ms.
        if (!process.waitForFinished(timeoutMs + 10000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess *startListeningFirst(QByteArray *seen)
    {
        QProcess *first = startFirst();
        if (!waitForLine(first, "first", seen))
            return nullptr;
        return first;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void cleanup()
    {
        // Qt Test calls this after a failed test too. A killed helper leaves its socket file
        // behind, so the file is removed here for the next test.
        for (auto &child : m_children) {
            child->kill();
            child->waitForFinished(5000);
        }
        m_children.clear();
        QFile::remove(socketPath());
    }

    void laterStartHandsOver_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("no launch token") << QString() << QByteArray("activated ");
        QTest::newRow("X11 startup id") << QStringLiteral("kde-launcher-42_TIME81234") << QByteArray("activated kde-launcher-42_TIME81234");
        QTest::newRow("Wayland token") << QStringLiteral("9f2c7a1e") << QByteArray("activated 9f2c7a1e");
        // Only the token is dropped: the hand-over itself still succeeds and the first instance is
        // activated without one.
        QTest::newRow("token with a space is dropped") << QStringLiteral("a b") << QByteArray("activated ");
    }

    void laterStartHandsOver()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, received);
        QByteArray seen;
        QProcess *first = startListeningFirst(&seen);
        QVERIFY2(first, seen.constData());

        // Nobody else may connect: the socket is the user's alone.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The owner's bits are masked out: mode 0600 leaves nothing and passes, 0660 leaves the
        // group bits and fails.
        QCOMPARE(QFileInfo(socketPath()).permissions() & others, QFileDevice::Permissions());

        QCOMPARE(runSecond(token), 0);
        QVERIFY2(waitForLine(first, received, &seen), seen.constData());
        // Being activated must not end the first instance.
        QCOMPARE(first->state(), QProcess::Running);
    }

    void socketOfAKilledInstanceIsReplaced()
    {
        QByteArray seen;
        QProcess *first = startListeningFirst(&seen);
        QVERIFY(first);
        // kill() gives the process no chance to clean up, which is how the stale socket comes
        // about.
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        // The precondition of the rest: without a leftover file the next start would have nothing
        // to replace.
        QVERIFY2(QFileInfo::exists(socketPath()), "a killed instance leaves its socket behind");

        QByteArray seenAgain;
        QProcess *next = startListeningFirst(&seenAgain);
        QVERIFY2(next, seenAgain.constData());
        // Becoming first is not enough: the replaced socket must also be reachable for a later
        // start.
        QCOMPARE(runSecond(), 0);
        QVERIFY(waitForLine(next, "activated ", &seenAgain));
    }

    void simultaneousStartsKeepOneInstance()
    {
        constexpr int starts = 4;
        std::vector<QProcess *> processes;
        // The processes are started before any output is read, so that their claims can overlap.
        for (int i = 0; i < starts; ++i)
            processes.push_back(startFirst());
        int firsts = 0;
        int handedOver = 0;
        QProcess *owner = nullptr;
        QByteArray ownerSeen;
        for (QProcess *p : processes) {
            QByteArray seen;
            // A process that hands over exits without printing "first", so this returns when it
            // ends instead of using up the 15 seconds.
            if (waitForLine(p, "first", &seen, 15000)) {
                ++firsts;
                owner = p;
                // The owner's text may already hold activations. It is kept so that the count
                // below starts from them.
                ownerSeen = seen;
            } else if ((p->state() == QProcess::NotRunning || p->waitForFinished(15000))
                       && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) {
                // A crash or exit code 3 is counted on neither side, so the sums below fail: four
                // starts must give one first and three hand-overs.
                ++handedOver;
            }
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(handedOver, starts - 1);
        QElapsedTimer clock;
        clock.start();
        // A later start may exit before the owner's line has been read, so the remaining lines are
        // collected for up to 10 seconds.
        while (ownerSeen.count("activated") < starts - 1 && clock.elapsed() < 10000) {
            owner->waitForReadyRead(200);
            ownerSeen += owner->readAllStandardOutput();
        }
        QCOMPARE(ownerSeen.count("activated"), starts - 1);
    }

    void ownerThatDoesNotAnswerIsReported()
    {
        // Holds the socket, never reads: a hung instance.
        QLocalServer silent;
        // The listening socket lets a later start connect, but this process never replies, since
        // runSecond() blocks it.
        QVERIFY(silent.listen(socketPath()));
        QCOMPARE(runSecond({}, 500), 3);
    }

    void foreignPeersAreDropped_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("other words") << QByteArray("quit\n");
        QTest::newRow("token with control bytes") << QByteArray("activate a\x01z\n");
        // Holds no newline, so the line never becomes complete.
        QTest::newRow("endless line") << QByteArray(4096, 'a');
        QTest::newRow("says nothing") << QByteArray();
    }

    void foreignPeersAreDropped()
    {
        QFETCH(QByteArray, payload);
        QByteArray seen;
        QProcess *first = startListeningFirst(&seen);
        QVERIFY(first);

        QLocalSocket peer;
        peer.connectToServer(socketPath());
        QVERIFY(peer.waitForConnected(2000));
        // With nothing written, waitForBytesWritten() would report failure, so the silent peer
        // skips this step.
        if (!payload.isEmpty()) {
            peer.write(payload);
            QVERIFY(peer.waitForBytesWritten(2000));
        }
        // A real start is served while the foreign peer is still around.
        QCOMPARE(runSecond(), 0);
        QVERIFY(waitForLine(first, "activated ", &seen));
        // The owner hangs up on the foreign peer, at the latest after a few seconds of silence.
        QVERIFY(peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(8000));
        // Picks up lines printed after the last match. The single activation belongs to the real
        // start; one caused by the payload would make it two.
        seen += first->readAllStandardOutput();
        QCOMPARE(seen.count("activated"), 1);
    }

    void socketPathFollowsTheDesktopSession_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("X11 display 0") << QByteArray() << QByteArray(":0") << "app-x11-_0.socket";
        QTest::newRow("X11 display 1") << QByteArray() << QByteArray(":1") << "app-x11-_1.socket";
        // With both variables set, Wayland decides the name.
        QTest::newRow("Wayland first") << QByteArray("wayland-0") << QByteArray(":0") << "app-wayland-wayland-0.socket";
        // The slash and the colon become underscores, as a slash would otherwise split the file
        // name; the dot stays.
        QTest::newRow("remote display") << QByteArray() << QByteArray("host/unix:10.0") << "app-x11-host_unix_10.0.socket";
        QTest::newRow("no display") << QByteArray() << QByteArray() << "app-nodisplay.socket";
    }

    void socketPathFollowsTheDesktopSession()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QString, fileName);
        // The environment belongs to the whole process and the X11 or Wayland values would leak
        // into later tests, so the old values are kept.
        const QByteArray oldWayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray oldX11 = qgetenv("DISPLAY");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // An empty value removes the variable, which is how the rows without a display are set up.
        auto set = [](const char *name, const QByteArray &value) {
            value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        };
        set("WAYLAND_DISPLAY", wayland);
        set("DISPLAY", x11);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        const QString path = SingleInstance::socketPathFor(QStringLiteral("app"));
        set("WAYLAND_DISPLAY", oldWayland);
        set("DISPLAY", oldX11);
        set("XDG_RUNTIME_DIR", oldRuntime);
        // Compared only after the environment is restored, because a failing QCOMPARE returns from
        // the test at once.
        QCOMPARE(path, m_dir.filePath(fileName));
    }

    void startupIdTime_data()
    {
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<quint32>("time");
        QTest::newRow("launcher id") << QByteArray("xfce4-panel-1234-host-0_TIME987654") << quint32(987654);
        QTest::newRow("no time") << QByteArray("9f2c7a1e") << quint32(0);
        // The marker alone is not enough: text after it that is no number gives 0, the same as no
        // time.
        QTest::newRow("time not a number") << QByteArray("x_TIMEsoon") << quint32(0);
        QTest::newRow("empty") << QByteArray() << quint32(0);
    }

    void startupIdTime()
    {
        QFETCH(QByteArray, startupId);
        QFETCH(quint32, time);
        QCOMPARE(qv::host::WindowActivation::startupIdTime(startupId), time);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Decided before the test object exists, so a helper neither creates a temporary directory nor
    // runs tests. Other arguments go to Qt Test.
    if (args.value(1) == QLatin1String("first") || args.value(1) == QLatin1String("second"))
        return runHelper(args);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
