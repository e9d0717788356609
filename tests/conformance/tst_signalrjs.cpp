// The SignalR server end driven by the official JavaScript client (@microsoft/signalr under Node) over each
// transport. The client package is installed by the conformance_npm_install fixture.
#include "httpserver.h"
#include "signalrhub.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The hub the script talks to: one method per behaviour it checks.
void scriptHub(qv::SignalrHub &hub)
{
    hub.setTokenValidator([](const QString &token) -> std::optional<QString> {
        if (token.startsWith(QLatin1String("token-")))
            return token.mid(6);
        return std::nullopt;
    });
    hub.addMethod("Echo", [](const qv::SignalrHubCall &call) { return call.arguments.at(0); });
    hub.addMethod("Add", [](const qv::SignalrHubCall &call) {
        return QJsonValue(call.arguments.at(0).toDouble() + call.arguments.at(1).toDouble());
    });
    hub.addMethod("Nothing", [](const qv::SignalrHubCall &) { return QJsonValue(QJsonValue::Undefined); });
    hub.addMethod("WhoAmI", [](const qv::SignalrHubCall &call) {
        return QJsonValue(QJsonObject{{"connectionId", call.connectionId}, {"user", call.user}});
    });
    hub.addMethod("Fail", [](const qv::SignalrHubCall &call) -> QJsonValue {
        throw qv::SignalrHubError(call.arguments.at(0).toString());
    });
    hub.addMethod("Crash",
                  [](const qv::SignalrHubCall &) -> QJsonValue { throw std::runtime_error("boom"); });
    hub.addAsyncMethod("SlowEcho", [](qv::SignalrHubCall call) -> QCoro::Task<QJsonValue> {
        QTimer timer;
        timer.start(20ms);
        co_await timer;
        co_return call.arguments.at(0);
    });
    hub.addMethod("Notify", [&hub](const qv::SignalrHubCall &call) {
        hub.sendToConnection(call.connectionId, "notice", {call.arguments.at(0)});
        return QJsonValue(QJsonValue::Undefined);
    });
    hub.addMethod("Join", [&hub](const qv::SignalrHubCall &call) {
        hub.addToGroup(call.connectionId, call.arguments.at(0).toString());
        return QJsonValue(QJsonValue::Undefined);
    });
    hub.addMethod("NotifyGroup", [&hub](const qv::SignalrHubCall &call) {
        hub.sendToGroup(call.arguments.at(0).toString(), "groupMessage", {call.arguments.at(1)});
        return QJsonValue(QJsonValue::Undefined);
    });
    hub.addMethod("CloseMe", [&hub](const qv::SignalrHubCall &call) {
        // After the completion has gone out.
        QTimer::singleShot(0, &hub, [&hub, id = call.connectionId, reason = call.arguments.at(0).toString()] {
            hub.closeConnection(id, reason, true);
        });
        return QJsonValue(QJsonValue::Undefined);
    });
}

} // namespace

class TestSignalrJs : public QObject {
    Q_OBJECT
private slots:
    void jsClient_data();
    void jsClient();
};

void TestSignalrJs::jsClient_data()
{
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
    scriptHub(hub);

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
    QSignalSpy finished(&process, &QProcess::finished);
    const QString url = server.baseUrl().toString() + "/hubs/test";
    process.start(node, {jsDir + "/conformance.cjs", url, transportName});
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    const bool done = finished.wait(60000);
    if (!done)
        process.kill();
    const QByteArray output = process.readAll();
    qInfo().noquote() << output.trimmed();
    QVERIFY2(done, "the script did not finish");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // The first connection and the one after the reconnect, both as the token's user on this transport.
    QCOMPARE(connected.size(), 2);
    for (const Seen &seen : connected) {
        QCOMPARE(seen.user, QStringLiteral("teacher"));
        QVERIFY(seen.transport == transport);
    }
    QTRY_COMPARE(disconnected.size(), 2);
    QVERIFY(hub.connectionIds().isEmpty());
}

QTEST_GUILESS_MAIN(TestSignalrJs)
#include "tst_signalrjs.moc"
