// The SignalR server end driven by the official JavaScript client (@microsoft/signalr under Node) over each
// transport. The client package is installed by the conformance_npm_install fixture.
#include "httpserver.h"
#include "scriptedhub.h"
#include "signalrhub.h"

#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

// One data-driven test, run once for each transport with a new server, hub and Node process. A row
// passes only if the script exits cleanly and the connections the hub reported agree with it.
class TestSignalrJs : public QObject {
    Q_OBJECT
private slots:
    void jsClient_data();
    void jsClient();
};

void TestSignalrJs::jsClient_data()
{
    // The name is handed to the script as an argument; the enum is what the hub must report for
    // the resulting connections.
    QTest::addColumn<QString>("transportName");
    QTest::addColumn<qv::SignalrTransport>("transport");
    QTest::newRow("WebSockets") << "WebSockets" << qv::SignalrTransport::WebSockets;
    QTest::newRow("ServerSentEvents") << "ServerSentEvents" << qv::SignalrTransport::ServerSentEvents;
    QTest::newRow("LongPolling") << "LongPolling" << qv::SignalrTransport::LongPolling;
}

void TestSignalrJs::jsClient()
{
    QFETCH(QString, transportName);
    QFETCH(qv::SignalrTransport, transport);

    const QString node = QStandardPaths::findExecutable("node");
    QVERIFY2(!node.isEmpty(), "node is not installed (scripts/packages.txt lists nodejs)");
    const QString jsDir = QStringLiteral(QV_CONFORMANCE_JS_DIR);
    QVERIFY2(QFile::exists(jsDir + "/node_modules/@microsoft/signalr/package.json"),
             "the JavaScript client is not installed: run the conformance_npm_install test first");

    qv::HttpServer server;
    QVERIFY(server.listen());
    qv::SignalrHubOptions options;
    options.keepAliveInterval = 250ms; // the script's client gives up after 1.5 s of silence
    qv::SignalrHub hub(&server, "/hubs/test", options);
    qv::scriptConformanceHub(hub);

    // The transport is looked up while the connected signal is handled, since the checks run after
    // the script has exited. An empty optional equals no transport, so a failed lookup fails the
    // comparison below.
    struct Seen {
        QString user;
        std::optional<qv::SignalrTransport> transport;
    };
    QList<Seen> connected;
    QStringList disconnected;
    connect(&hub, &qv::SignalrHub::connected, this, [&](const QString &id, const QString &user) {
        connected.append({user, hub.transportOf(id)});
    });
    connect(&hub, &qv::SignalrHub::disconnected, this,
            [&](const QString &, const QString &user) { disconnected.append(user); });

    QProcess process;
    process.setWorkingDirectory(jsDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Created before the start so that even an immediate exit is recorded.
    QSignalSpy finished(&process, &QProcess::finished);
    const QString url = server.baseUrl().toString() + "/hubs/test";
    process.start(node, {jsDir + "/conformance.cjs", url, transportName});
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    // The spy waits by running the event loop, which the server in this same thread needs to
    // answer the script. A blocking wait on the process would stall both sides.
    const bool done = finished.wait(60000);
    if (!done)
        process.kill();
    // Read and printed before the checks, so that a run that timed out or failed still shows what
    // the script said.
    const QByteArray output = process.readAll();
    qInfo().noquote() << output.trimmed();
    QVERIFY2(done, "the script did not finish");
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // The first connection and the one after the reconnect, both as the token's user on this transport.
    QCOMPARE(connected.size(), 2);
    for (const Seen &seen : connected) {
        QCOMPARE(seen.user, QStringLiteral("teacher"));
        QVERIFY(seen.transport == transport);
    }
    // Retried because the hub may notice the last disconnect only after the process has ended.
    QTRY_COMPARE(disconnected.size(), 2);
    QVERIFY(hub.connectionIds().isEmpty());
}

QTEST_GUILESS_MAIN(TestSignalrJs)
#include "tst_signalrjs.moc"
