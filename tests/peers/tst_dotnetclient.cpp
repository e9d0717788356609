// The official .NET SignalR client (tests/peers/signalr-dotnet-client) hosts whole live test runs on the
// demo backend's hub, one per transport, while this process serves the backend on loopback.
#include "demobackend.h"
#include "signalrhub.h"
#include "support/demobackendclient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using qv::SignalrTransport;
using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;

class TstDotnetClient : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    DemoBackendClient m_http;
    QString m_teacher;

    static constexpr int classSize = 4;
    static constexpr int questionCount = 6; // of lt-motion

    QJsonValue graphql(const QString &query, const QJsonObject &variables, const QString &field)
    {
        return m_http.graphql(m_teacher, query, variables).data(field);
    }

    // A fresh run of a six-question test for one batch, with every student invited again so that those who
    // only come on a second invitation join too.
    QString startRunAndInvite()
    {
        const QString runId =
            graphql(QStringLiteral(
                        "mutation TeacherStartLiveTest($testId: String!, $batchIds: [String!]!) {\n"
                        "  Quorvant_tutorStartLiveTest(testId: $testId, batchIds: $batchIds) { id }\n}"),
                    {{QStringLiteral("testId"), QStringLiteral("lt-motion")},
                     {QStringLiteral("batchIds"), QJsonArray{QStringLiteral("b-phy-ma")}}},
                    QStringLiteral("Quorvant_tutorStartLiveTest"))
                .toObject()
                .value(QStringLiteral("id"))
                .toString();
        if (!runId.isEmpty())
            graphql(QStringLiteral("mutation TeacherInviteLiveTestAgain($sessionId: String!) {\n  "
                                   "Quorvant_tutorInviteLiveTestAgain(sessionId: $sessionId)\n}"),
                    {{QStringLiteral("sessionId"), runId}},
                    QStringLiteral("Quorvant_tutorInviteLiveTestAgain"));
        return runId;
    }

private slots:
    void initTestCase()
    {
        DemoOptions options;
        options.port = 0;
        options.classSize = classSize;
        options.pace = 0.005;  // students join and answer within milliseconds
        options.timeScale = 1; // questions last their full time, so only the client's Lock closes them
        m_backend = std::make_unique<DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        m_http.setBaseUrl(m_backend->baseUrl());
        m_teacher = m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QVERIFY(!m_teacher.isEmpty());
    }

    void cleanupTestCase() { m_backend.reset(); }

    void wholeRun_data()
    {
        QTest::addColumn<QString>("transportName");
        QTest::addColumn<SignalrTransport>("transport");
        QTest::newRow("WebSockets") << "WebSockets" << SignalrTransport::WebSockets;
        QTest::newRow("ServerSentEvents") << "ServerSentEvents" << SignalrTransport::ServerSentEvents;
        QTest::newRow("LongPolling") << "LongPolling" << SignalrTransport::LongPolling;
    }

    void wholeRun()
    {
        QFETCH(QString, transportName);
        QFETCH(SignalrTransport, transport);

        const QString dotnet = QStandardPaths::findExecutable(QStringLiteral("dotnet"));
        QVERIFY2(!dotnet.isEmpty(), "dotnet is not on the PATH");
        const QString client =
            QStringLiteral(QV_PEERS_DIR "/signalr-dotnet-client/QvSignalrDotnetClient.dll");
        QVERIFY2(QFile::exists(client), qPrintable(client + QStringLiteral(" was not built")));

        const QString runId = startRunAndInvite();
        QVERIFY(!runId.isEmpty());

        // What the hub saw: the transport is read as the connection completes its handshake, so a client that
        // fell back to another transport fails here even if the run itself went through.
        qv::SignalrHub &hub = m_backend->hub();
        struct Seen {
            QString id;
            QString user;
            std::optional<SignalrTransport> transport;
        };
        QList<Seen> connected;
        QStringList disconnected;
        const auto onConnected =
            connect(&hub, &qv::SignalrHub::connected, this, [&](const QString &id, const QString &user) {
                connected.append({id, user, hub.transportOf(id)});
            });
        const auto onDisconnected =
            connect(&hub, &qv::SignalrHub::disconnected, this,
                    [&](const QString &id, const QString &) { disconnected.append(id); });
        const auto cleanup = qScopeGuard([&] {
            disconnect(onConnected);
            disconnect(onDisconnected);
        });

        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        const QString hubUrl = m_backend->baseUrl().toString() + DemoBackend::hubPath;
        process.start(dotnet, {client, QStringLiteral("run"), QStringLiteral("--hub"), hubUrl,
                               QStringLiteral("--token"), m_teacher, QStringLiteral("--session"), runId,
                               QStringLiteral("--transport"), transportName});
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
        // The spy's wait spins the event loop, which is what serves the backend to the client meanwhile.
        const bool done = finished.wait(90000);
        if (!done) {
            process.kill();
            process.waitForFinished(5000);
        }
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const bool passed = done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        // Shown in full: a failure message of QtTest's is cut short.
        if (!passed || !err.trimmed().isEmpty())
            qInfo().noquote() << "the client's stdout:\n" + out.trimmed() + "\nits stderr:\n" + err.trimmed();
        QVERIFY2(done, "the client did not end within 90 s");
        QVERIFY2(passed, "the client failed (its output is above)");
        // The program passes on the client's own warnings and errors: there the client says what it disliked
        // in the server's answers, even when the run went through.
        QVERIFY2(err.trimmed().isEmpty(), "the client logged warnings or errors (above)");

        // Each step's line, in order: a client that stopped short yet exited 0 fails here.
        const QString prefix = QStringLiteral("ok ") + transportName + QStringLiteral(": ");
        QStringList expected{
            QStringLiteral("connected as "), QStringLiteral("transport ") + transportName,
            QStringLiteral("host: LOBBY, %1 invited, %2 questions").arg(classSize).arg(questionCount),
            QStringLiteral("lobby: %1 joined").arg(classSize)};
        for (int n = 1; n <= questionCount; ++n)
            expected << QStringLiteral("question %1 ").arg(n) << QStringLiteral("answered %1: ").arg(n)
                     << QStringLiteral("locked %1").arg(n) << QStringLiteral("revealed %1: ").arg(n);
        expected << QStringLiteral("finished: %1 rows").arg(classSize)
                 << QStringLiteral("refused: An unexpected error occurred invoking 'Lock' on the server. "
                                   "HubException: This run has ended.")
                 << QStringLiteral("host after the end: FINISHED") << QStringLiteral("stopped");
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).trimmed().startsWith(prefix + expected.at(i)),
                     qPrintable(QStringLiteral("line %1 is \"%2\", expected it to start with \"%3\"")
                                    .arg(i + 1)
                                    .arg(lines.at(i).trimmed(), prefix + expected.at(i))));

        QCOMPARE(connected.size(), 1);
        QVERIFY2(connected.constFirst().transport == transport,
                 "the hub saw the client on another transport than asked");
        QVERIFY(!connected.constFirst().user.isEmpty());
        QVERIFY(out.contains(QStringLiteral("connected as ") + connected.constFirst().id));
        // StopAsync ends the connection on the server too, not only on the client's side.
        QTRY_VERIFY_WITH_TIMEOUT(disconnected.contains(connected.constFirst().id), 20000);
        QVERIFY(!hub.connectionIds().contains(connected.constFirst().id));
    }
};

QTEST_GUILESS_MAIN(TstDotnetClient)
#include "tst_dotnetclient.moc"
