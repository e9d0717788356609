// Live runs through the demo backend's hub over loopback, driven with raw WebSocket frames of the JSON hub
// protocol: a whole run by hand, an auto-mode run, pause and resume, cancel, and refused commands.
#include "demobackend.h"
#include "demoworld.h"
#include "runengine.h"
#include "support/demobackendclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using qv::demo::DemoBackend;
using qv::demo::DemoAccount;
using qv::demo::DemoOptions;
using qv::demo::DemoTest;
using qv::demo::LiveRun;
using qv::demo::RunEngine;
using qv::test::DemoBackendClient;

namespace {

// The JSON hub protocol ends each record with this byte, so send() appends it and onText() splits
// on it. JSON writes control characters inside strings as escapes, so the byte can't turn up
// within a record.
constexpr char recordSeparator = '\x1e';
// The selection set startRun() pastes into its mutation. Only id is read back there.
const QString sessionFields =
    QStringLiteral("id testId title status startedAt finishedAt batchNames invited joined "
                   "averagePercent questionCount secondsPerQuestion runNumber hostName");

// A hub client speaking the wire protocol by hand: negotiate, WebSocket, handshake, invocations, events.
class RawHub : public QObject {
public:
    // Kept in order of arrival and never cleared, so a search also finds events that came before
    // it began. Where a name can repeat within a run, match on an index or a question id as well.
    QList<QPair<QString, QJsonObject>> events; // target, first argument

    // Goes through negotiate, socket and handshake in that order, since each needs the one before,
    // and returns false at the first that fails. Each wait has its own 5 s limit. Call it once per
    // object: m_handshakeDone is never set back, and a second call would connect onText() twice.
    bool open(const QUrl &base, const QString &token, QNetworkAccessManager &nam)
    {
        QUrl negotiate = base;
        negotiate.setPath(DemoBackend::hubPath + QStringLiteral("/negotiate"));
        negotiate.setQuery(QStringLiteral("negotiateVersion=1"));
        QNetworkRequest request(negotiate);
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
        QNetworkReply *reply = nam.post(request, QByteArray());
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The check on isFinished() comes first because a reply that had already finished would
        // not emit the signal again, and the wait would run to its limit.
        if (!reply->isFinished() && !done.wait(5000))
            return false;
        // A body that is not JSON, or has no such field, comes out as an empty string here, so a
        // refused request needs no separate check of the status code.
        const QString connectionToken = QJsonDocument::fromJson(reply->readAll())
                                            .object()
                                            .value(QStringLiteral("connectionToken"))
                                            .toString();
        reply->deleteLater();
        if (connectionToken.isEmpty())
            return false;

        QUrl ws = base;
        ws.setScheme(QStringLiteral("ws"));
        ws.setPath(DemoBackend::hubPath);
        // This id ties the socket to the connection just negotiated. The bearer token is sent
        // again because the upgrade is a request of its own.
        ws.setQuery(QStringLiteral("id=") + connectionToken);
        QNetworkRequest upgrade(ws);
        upgrade.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        // Connected before open(), so that no early frame is lost. The lambda has this object as
        // its context and runs while one of the waits spins the event loop.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, this,
                         [this](const QString &m) { onText(m); });
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        m_socket.open(upgrade);
        // A refused upgrade never emits connected, so it shows up as a timeout.
        if (!connected.wait(5000))
            return false;
        // The handshake must be the first message on the socket. It names the encoding for all
        // that follows, and nothing may be invoked before it is answered.
        m_socket.sendTextMessage(QStringLiteral("{\"protocol\":\"json\",\"version\":1}") +
                                 QChar(recordSeparator));
        // onText() sets the flag. An answer carrying an error leaves it false, so a refused
        // handshake also ends as false after the timeout.
        return QTest::qWaitFor([this] { return m_handshakeDone; }, 5000);
    }

    // Invokes and waits for the completion: the result, or the error text in error.
    QJsonValue invoke(const QString &target, const QJsonArray &arguments, QString *error = nullptr)
    {
        // The server repeats this id in its completion, which is how an answer finds its call
        // among the events that arrive in between.
        const QString id = QString::number(m_nextId++);
        // Type 1 is an invocation in the hub protocol. The id makes the server answer it with a
        // completion.
        send({{QStringLiteral("type"), 1},
              {QStringLiteral("invocationId"), id},
              {QStringLiteral("target"), target},
              {QStringLiteral("arguments"), arguments}});
        // The wait runs the event loop, so events sent before the completion are already in the
        // events list when invoke() returns.
        if (!QTest::qWaitFor([&] { return m_completions.contains(id); }, 10000)) {
            if (error)
                *error = QStringLiteral("no completion");
            return {};
        }
        const QJsonObject completion = m_completions.take(id);
        // A completion without an error gives an empty string, which overwrites what an earlier
        // call left. That lets a test use one error variable for many calls and check
        // error.isEmpty() after each.
        if (error)
            *error = completion.value(QStringLiteral("error")).toString();
        // For a call without a result this is undefined, and toObject() on it gives an empty
        // object.
        return completion.value(QStringLiteral("result"));
    }

    QList<QJsonObject> payloads(const QString &name) const
    {
        QList<QJsonObject> out;
        for (const auto &[target, payload] : events)
            if (target == name)
                out.append(payload);
        return out;
    }

    // Waits for an event of that name that satisfies check.
    QJsonObject waitFor(const QString &name, const std::function<bool(const QJsonObject &)> &check = {},
                        int timeoutMs = 10000)
    {
        QJsonObject found;
        // An empty object tells the caller it never came.
        (void)QTest::qWaitFor(
            [&] {
                // Each poll searches the whole list from the start, so the first match wins, not
                // the latest, and an event that came before the call is found at once.
                for (const auto &p : payloads(name))
                    if (!check || check(p)) {
                        found = p;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }

private:
    void send(const QJsonObject &record)
    {
        // Compact JSON in a single text frame, closed by the separator without which the server
        // would keep waiting for the rest of the record.
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)) +
                                 QChar(recordSeparator));
    }

    void onText(const QString &text)
    {
        // Frames and records need not line up: one frame may hold several records, or only part of
        // one. What follows the last separator stays in the buffer for the next frame.
        m_buffer += text.toUtf8();
        qsizetype end;
        // If "{}" and an event arrive in one frame, each followed by a separator, the first pass
        // takes "{}" as the handshake answer and the second stores the event.
        while ((end = m_buffer.indexOf(recordSeparator)) >= 0) {
            const QJsonObject record = QJsonDocument::fromJson(m_buffer.left(end)).object();
            m_buffer.remove(0, end + 1);
            // The first record is the answer to the handshake and has no type, so it must not
            // reach the code below. An empty object means accepted.
            if (!m_handshakeDone) {
                m_handshakeDone = !record.contains(QStringLiteral("error"));
                continue;
            }
            // Type 1 is a call from the server, kept as an event, and type 3 is the completion of
            // one of our calls. Other types, such as pings, are dropped. An event whose first
            // argument is absent or not an object is stored with an empty payload.
            const int type = record.value(QStringLiteral("type")).toInt();
            if (type == 1)
                events.append({record.value(QStringLiteral("target")).toString(),
                               record.value(QStringLiteral("arguments")).toArray().at(0).toObject()});
            else if (type == 3)
                m_completions.insert(record.value(QStringLiteral("invocationId")).toString(), record);
        }
    }

    QWebSocket m_socket;
    QByteArray m_buffer;
    bool m_handshakeDone = false;
    int m_nextId = 0;
    // Completions by invocation id, put in by onText() and taken out by invoke(). One that arrives
    // after its call has timed out stays here unread.
    QHash<QString, QJsonObject> m_completions;
};

} // namespace

class TstDemoHub : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    // Used for the negotiate requests of the RawHub objects, while GraphQL calls and sign-ins go
    // through m_http.
    QNetworkAccessManager m_nam;
    DemoBackendClient m_http;
    // The teacher's access token, fetched once in initTestCase(). The GraphQL helpers send it, and
    // so do the hub connections that act as the host.
    QString m_teacher;

    QJsonValue graphql(const QString &query, const QJsonObject &variables, const QString &field)
    {
        return m_http.graphql(m_teacher, query, variables).data(field);
    }

    // Starts a run over GraphQL and returns its id, or an empty string if the answer holds none.
    // An empty batch list means the whole course, and empty auto settings leave the auto argument
    // out altogether.
    QString startRun(const QString &testId, const QJsonArray &batchIds, const QJsonObject &autoSettings = {})
    {
        // Declarations, arguments and variables have to grow together, because GraphQL refuses a
        // variable that is used but not declared, or declared but not used. With one batch and no
        // auto settings the declarations read "$testId: String!, $batchIds: [String!]!".
        QString declarations = QStringLiteral("$testId: String!");
        QString arguments = QStringLiteral("testId: $testId");
        QJsonObject variables{{QStringLiteral("testId"), testId}};
        if (batchIds.isEmpty()) {
            arguments += QStringLiteral(", wholeCourse: true");
        } else {
            declarations += QStringLiteral(", $batchIds: [String!]!");
            arguments += QStringLiteral(", batchIds: $batchIds");
            variables.insert(QStringLiteral("batchIds"), batchIds);
        }
        if (!autoSettings.isEmpty()) {
            declarations += QStringLiteral(", $auto: LiveTestAutoInput");
            arguments += QStringLiteral(", auto: $auto");
            variables.insert(QStringLiteral("auto"), autoSettings);
        }
        const QString mutation = QStringLiteral("mutation TeacherStartLiveTest(") + declarations +
                                 QStringLiteral(") {\n  Quorvant_tutorStartLiveTest(") + arguments +
                                 QStringLiteral(") { ") + sessionFields + QStringLiteral(" }\n}");
        return graphql(mutation, variables, QStringLiteral("Quorvant_tutorStartLiveTest"))
            .toObject()
            .value(QStringLiteral("id"))
            .toString();
    }

    // The answer is not looked at. The caller sees the effect in the lobby numbers that the hub
    // reports.
    void inviteEveryone(const QString &runId)
    {
        graphql(QStringLiteral("mutation TeacherInviteLiveTestAgain($sessionId: String!) {\n  "
                               "Quorvant_tutorInviteLiveTestAgain(sessionId: $sessionId)\n}"),
                {{QStringLiteral("sessionId"), runId}}, QStringLiteral("Quorvant_tutorInviteLiveTestAgain"));
    }

private slots:
    // One backend for all: every test starts runs of its own, and the seeded runs are only read.
    void initTestCase()
    {
        DemoOptions options;
        // Port 0 lets the system pick a free port, so the base URL can be read only after start().
        options.port = 0;
        // The whole-run test counts on this size for its invited and joined students, its answers
        // and its leaderboard rows. Change them together.
        options.classSize = 6;
        options.pace = 0.005;
        options.timeScale = 0.01; // a 20 s question lasts 200 ms
        m_backend = std::make_unique<DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        m_http.setBaseUrl(m_backend->baseUrl());
        m_teacher = m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QVERIFY(!m_teacher.isEmpty());
    }

    void cleanupTestCase() { m_backend.reset(); }

    // A pace slow enough to keep the class still while pictures are taken keeps it waiting, with timers in
    // range: scaled delays past an int once wrapped to negative intervals, which Qt refuses with a warning.
    void aVerySlowPaceKeepsTheClassWaiting()
    {
        // Turns a matching warning into a failure of this test. It has to be set before the engine
        // starts its timers.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("negative interval")));
        DemoOptions options;
        options.port = 0;
        options.classSize = 30;
        // An int holds at most 2,147,483,647. A delay of 21,500 ms times 100,000 is 2,150,000,000
        // ms, already too much for it.
        options.pace = 100000;
        // This backend is never started: the test calls its world and engine directly, without the
        // network.
        DemoBackend slow(options);
        const DemoAccount *host = slow.world().accountByEmail(QStringLiteral("teacher@demo.test"));
        const DemoTest *test = slow.world().test(QStringLiteral("lt-motion"));
        QVERIFY(host && test);
        RunEngine::StartRequest request;
        request.wholeCourse = true;
        QString error;
        LiveRun *run = slow.engine().start(*host, *test, request, &error);
        QVERIFY2(run, qPrintable(error));
        // The id is copied so that the run can be looked up afresh after the wait, instead of
        // holding the pointer while the event loop runs.
        const QString id = run->id;
        QVERIFY(slow.engine().host(host->userId, id).ok());
        // Lets timers fire. A delay that had wrapped or been cut short would show here as a
        // warning or as a student who joined.
        QTest::qWait(300);
        QCOMPARE(slow.engine().run(id)->joined.size(), 0);
    }

    void wholeRunByHand()
    {
        const QString runId = startRun(QStringLiteral("lt-motion"), {QStringLiteral("b-phy-ma")});
        QVERIFY(!runId.isEmpty());
        RawHub hub;
        QVERIFY(hub.open(m_backend->baseUrl(), m_teacher, m_nam));

        QString error;
        const QJsonObject snapshot = hub.invoke(QStringLiteral("Host"), {runId}, &error).toObject();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(snapshot.value(QStringLiteral("status")).toString(), QStringLiteral("LOBBY"));
        QVERIFY(snapshot.value(QStringLiteral("serverNow")).toDouble() > 0);
        QCOMPARE(snapshot.value(QStringLiteral("lobby")).toObject().value(QStringLiteral("invited")).toInt(),
                 6);
        // This 6 is the number of questions in the test, not the class size, which happens to be
        // the same. The loop below and the total in each question event rest on it.
        QCOMPARE(snapshot.value(QStringLiteral("total")).toInt(), 6);

        inviteEveryone(runId);
        // The class may have joined before the snapshot was taken: then no lobby event follows.
        const auto lobby = [&] {
            const auto events = hub.payloads(QStringLiteral("lobby"));
            return events.isEmpty() ? snapshot.value(QStringLiteral("lobby")).toObject() : events.constLast();
        };
        // Calls the lambda again on every try while the event loop runs, so it picks up each new
        // lobby event until all six have joined.
        QTRY_COMPARE_WITH_TIMEOUT(lobby().value(QStringLiteral("joined")).toInt(), 6, 10000);
        QCOMPARE(lobby().value(QStringLiteral("joinedNames")).toArray().size(), 6);
        QVERIFY(lobby().value(QStringLiteral("notJoinedNames")).toArray().isEmpty());

        for (int index = 0; index < 6; ++index) {
            hub.invoke(QStringLiteral("ShowQuestion"), {runId, index}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Question events of earlier rounds are still in the list, so the index picks out the
            // one just shown.
            const QJsonObject question =
                hub.waitFor(QStringLiteral("question"), [index](const QJsonObject &q) {
                    return q.value(QStringLiteral("index")).toInt() == index;
                });
            const QString questionId = question.value(QStringLiteral("questionId")).toString();
            QVERIFY(!questionId.isEmpty());
            QCOMPARE(question.value(QStringLiteral("total")).toInt(), 6);
            // JSON numbers arrive as doubles, which hold millisecond timestamps exactly. Casting
            // to whole numbers first keeps the comparison exact too.
            QCOMPARE(qint64(question.value(QStringLiteral("deadlineTs")).toDouble()) -
                         qint64(question.value(QStringLiteral("serverStartTs")).toDouble()),
                     qint64(question.value(QStringLiteral("timeLimitMs")).toDouble()));
            const bool numeric =
                question.value(QStringLiteral("type")).toString() == QLatin1String("NUMERIC");
            // Checks both directions at once: a numeric question must have no options, and any
            // other type must have some.
            QCOMPARE(question.value(QStringLiteral("options")).toArray().isEmpty(), numeric);

            // The deadline locks the answers by itself.
            const QJsonObject locked = hub.waitFor(QStringLiteral("locked"), [&](const QJsonObject &l) {
                return l.value(QStringLiteral("questionId")).toString() == questionId;
            });
            QVERIFY(!locked.isEmpty());
            hub.invoke(QStringLiteral("Reveal"), {runId}, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QJsonObject revealed = hub.waitFor(QStringLiteral("revealed"), [&](const QJsonObject &r) {
                return r.value(QStringLiteral("questionId")).toString() == questionId;
            });
            QCOMPARE(revealed.value(QStringLiteral("answers")).toArray().size(), 6);
            // Each of the six students falls into exactly one of the three groups, so a student
            // counted twice or left out breaks the sum.
            QCOMPARE(revealed.value(QStringLiteral("correctCount")).toInt() +
                         revealed.value(QStringLiteral("wrongCount")).toInt() +
                         revealed.value(QStringLiteral("noAnswerCount")).toInt(),
                     6);
            QCOMPARE(revealed.value(QStringLiteral("correctNumeric")).isDouble(), numeric);
            QCOMPARE(revealed.value(QStringLiteral("correctOptionIds")).toArray().isEmpty(), numeric);

            // Every answer that was counted is in the reveal.
            int counted = 0;
            // The events carry a running count, so the highest one for this question is the final
            // one. With one student not answering it must be 5, and with no answers at all it
            // stays 0.
            for (const auto &a : hub.payloads(QStringLiteral("answered")))
                if (a.value(QStringLiteral("questionId")).toString() == questionId)
                    counted = std::max(counted, a.value(QStringLiteral("count")).toInt());
            QCOMPARE(counted, 6 - revealed.value(QStringLiteral("noAnswerCount")).toInt());
        }
        // Exactly one event per question: a repeated broadcast would pass the loop above but fail
        // here.
        QCOMPARE(hub.payloads(QStringLiteral("question")).size(), 6);

        // Indexes start at 0 while messages count from 1, so index 2 is refused as question 3.
        hub.invoke(QStringLiteral("ShowQuestion"), {runId, 2}, &error);
        QVERIFY2(error.contains(QStringLiteral("HubException: Question 3 has been shown already.")),
                 qPrintable(error));

        hub.invoke(QStringLiteral("Finish"), {runId}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject finished = hub.waitFor(QStringLiteral("finished"));
        const QJsonArray board = finished.value(QStringLiteral("leaderboard")).toArray();
        QCOMPARE(board.size(), 6);
        // Ranks may repeat for a tie but must never fall from one row to the next.
        for (qsizetype i = 1; i < board.size(); ++i)
            QVERIFY(board.at(i).toObject().value(QStringLiteral("rank")).toInt() >=
                    board.at(i - 1).toObject().value(QStringLiteral("rank")).toInt());
        QCOMPARE(board.at(0).toObject().value(QStringLiteral("badge")).toString(), QStringLiteral("GOLD"));
        const QJsonObject awards = finished.value(QStringLiteral("awards")).toObject();
        QVERIFY(!awards.value(QStringLiteral("fastest"))
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString()
                     .isEmpty());
        QVERIFY(awards.value(QStringLiteral("streak")).toObject().value(QStringLiteral("count")).toInt() >=
                1);
        QVERIFY(finished.value(QStringLiteral("averagePercent")).isDouble());

        // A finished run can still be hosted, and its snapshot has to carry the same leaderboard
        // as the finished event, row for row.
        const QJsonObject after = hub.invoke(QStringLiteral("Host"), {runId}, &error).toObject();
        QCOMPARE(after.value(QStringLiteral("status")).toString(), QStringLiteral("FINISHED"));
        QCOMPARE(
            after.value(QStringLiteral("finished")).toObject().value(QStringLiteral("leaderboard")).toArray(),
            board);
        hub.invoke(QStringLiteral("Lock"), {runId}, &error);
        QVERIFY2(error.contains(QStringLiteral("HubException: This run has ended.")), qPrintable(error));
    }

    void autoModeReachesTheResultsByItself()
    {
        // From here the test sends nothing but Host, so every later step has to come from the
        // run's own auto mode.
        const QString runId = startRun(QStringLiteral("lt-mixed"), {},
                                       {{QStringLiteral("autoReveal"), true},
                                        {QStringLiteral("autoNext"), true},
                                        {QStringLiteral("revealSeconds"), 3},
                                        {QStringLiteral("autoStartSeconds"), 60}});
        RawHub hub;
        QVERIFY(hub.open(m_backend->baseUrl(), m_teacher, m_nam));
        QString error;
        const QJsonObject snapshot = hub.invoke(QStringLiteral("Host"), {runId}, &error).toObject();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject autoInfo = snapshot.value(QStringLiteral("auto")).toObject();
        // Before the first question the pending step is the start itself, and nextAt says when it
        // is due.
        QCOMPARE(autoInfo.value(QStringLiteral("next")).toString(), QStringLiteral("start"));
        QVERIFY(autoInfo.value(QStringLiteral("nextAt")).toDouble() > 0);

        const QJsonObject finished = hub.waitFor(QStringLiteral("finished"), {}, 60000);
        QVERIFY(!finished.isEmpty());
        QVERIFY(!finished.value(QStringLiteral("leaderboard")).toArray().isEmpty());
        // The test has eight questions, and each must be opened once and revealed once.
        QCOMPARE(hub.payloads(QStringLiteral("question")).size(), 8);
        QCOMPARE(hub.payloads(QStringLiteral("revealed")).size(), 8);
        // The same steps come round for each question, so a set is enough to show that each kind
        // was announced.
        QSet<QString> steps;
        for (const auto &a : hub.payloads(QStringLiteral("auto")))
            steps.insert(a.value(QStringLiteral("next")).toString());
        QVERIFY(steps.contains(QStringLiteral("reveal")));
        QVERIFY(steps.contains(QStringLiteral("next")));
        QVERIFY(steps.contains(QStringLiteral("finish")));
    }

    void pauseAndResumeAuto()
    {
        const QString runId = startRun(QStringLiteral("lt-bonds"), {QStringLiteral("b-chem-we")},
                                       {{QStringLiteral("autoReveal"), true},
                                        {QStringLiteral("autoNext"), true},
                                        {QStringLiteral("revealSeconds"), 3},
                                        {QStringLiteral("autoStartSeconds"), 0}});
        RawHub hub;
        QVERIFY(hub.open(m_backend->baseUrl(), m_teacher, m_nam));
        QString error;
        hub.invoke(QStringLiteral("Host"), {runId}, &error);
        // Paused before the question opens, so no step can slip in between.
        hub.invoke(QStringLiteral("PauseAuto"), {runId}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        hub.invoke(QStringLiteral("ShowQuestion"), {runId, 0}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Both conditions are needed, because an auto event sent for the pause alone would come
        // before the question and need not name reveal as the next step.
        const QJsonObject paused = hub.waitFor(QStringLiteral("auto"), [](const QJsonObject &a) {
            return a.value(QStringLiteral("paused")).toBool() &&
                   a.value(QStringLiteral("next")).toString() == QLatin1String("reveal");
        });
        // isNull() is true only for a key that is present and null. An absent key is undefined and
        // fails here, as does the empty object from a wait that timed out.
        QVERIFY2(paused.value(QStringLiteral("nextAt")).isNull(), QJsonDocument(paused).toJson().constData());

        // Paused, the answers still lock at the deadline, but nothing goes further by itself.
        hub.waitFor(QStringLiteral("locked"));
        // Hosting again serves as a way to read the current state, here after the deadline has
        // passed.
        const QJsonObject held = hub.invoke(QStringLiteral("Host"), {runId}, &error).toObject();
        QCOMPARE(held.value(QStringLiteral("questionState")).toString(), QStringLiteral("LOCKED"));
        QVERIFY(held.value(QStringLiteral("auto")).toObject().value(QStringLiteral("paused")).toBool());
        QVERIFY(hub.payloads(QStringLiteral("revealed")).isEmpty());

        hub.invoke(QStringLiteral("ResumeAuto"), {runId}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The pause came before the question opened, so no earlier event can be unpaused with
        // reveal next, and the match must come from the resume.
        const QJsonObject resumed = hub.waitFor(QStringLiteral("auto"), [](const QJsonObject &a) {
            return !a.value(QStringLiteral("paused")).toBool() &&
                   a.value(QStringLiteral("next")).toString() == QLatin1String("reveal");
        });
        // The next step must be due now or later by the server's own clock, not at a time that
        // passed during the pause.
        QVERIFY(resumed.value(QStringLiteral("nextAt")).toDouble() >=
                resumed.value(QStringLiteral("serverNow")).toDouble());
        // No Reveal or ShowQuestion is sent after the resume, so the reveal and the question with
        // index 1 prove that auto mode carried on.
        QVERIFY(!hub.waitFor(QStringLiteral("revealed")).isEmpty());
        QVERIFY(
            !hub.waitFor(QStringLiteral("question"),
                         [](const QJsonObject &q) { return q.value(QStringLiteral("index")).toInt() == 1; })
                 .isEmpty());
    }

    void cancelEndsTheRun()
    {
        const QString runId = startRun(QStringLiteral("lt-motion"), {QStringLiteral("b-phy-mb")});
        RawHub hub;
        QVERIFY(hub.open(m_backend->baseUrl(), m_teacher, m_nam));
        QString error;
        hub.invoke(QStringLiteral("Host"), {runId}, &error);
        hub.invoke(QStringLiteral("ShowQuestion"), {runId, 0}, &error);
        hub.invoke(QStringLiteral("Cancel"), {runId}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!hub.waitFor(QStringLiteral("cancelled")).contains(QStringLiteral("leaderboard")));
        // A cancelled run ends without results, so it must not send the event that a normal finish
        // sends.
        QVERIFY(hub.payloads(QStringLiteral("finished")).isEmpty());

        hub.invoke(QStringLiteral("ShowQuestion"), {runId, 1}, &error);
        QVERIFY2(error.endsWith(QStringLiteral("HubException: This run has ended.")), qPrintable(error));
        const QJsonObject snapshot = hub.invoke(QStringLiteral("Host"), {runId}, &error).toObject();
        QCOMPARE(snapshot.value(QStringLiteral("status")).toString(), QStringLiteral("CANCELLED"));
        // The key has to be there and be null. An absent key would not pass.
        QVERIFY(snapshot.value(QStringLiteral("finished")).isNull());
    }

    void refusedCommandsLeaveTheHubServing_data()
    {
        // The order of the columns must match the values streamed into each row, and the names
        // must match the QFETCH lines of the test.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonArray>("arguments");
        QTest::addColumn<bool>("asViewer");
        QTest::addColumn<QString>("reason");

        // In the seeded data run-1005 is running with its second question revealed, and run-1006
        // is still in the lobby. The refusals below depend on those states.
        QTest::newRow("another teacher hosts")
            << "Host" << QJsonArray{"run-1005"} << true
            << "HubException: Only the teacher who started this run can host it.";
        QTest::newRow("another teacher commands")
            << "ShowQuestion" << QJsonArray{"run-1005", 2} << true
            << "HubException: Only the teacher who started this run can host it.";
        QTest::newRow("another teacher cancels")
            << "Cancel" << QJsonArray{"run-1006"} << true
            << "HubException: Only the teacher who started this run can host it.";
        QTest::newRow("unknown run") << "Host" << QJsonArray{"run-0000"} << false
                                     << "HubException: Live test run not found.";
        QTest::newRow("no arguments")
            << "Host" << QJsonArray{} << false << "HubException: Host takes the run id.";
        QTest::newRow("index not a number")
            << "ShowQuestion" << QJsonArray{"run-1005", "two"} << false
            << "HubException: ShowQuestion takes the run id and a question number.";
        // Index 9 is reported as question 10, since messages count from 1.
        QTest::newRow("index out of range") << "ShowQuestion" << QJsonArray{"run-1005", 9} << false
                                            << "HubException: There is no question 10 in this test.";
        QTest::newRow("auto off") << "PauseAuto" << QJsonArray{"run-1006"} << false
                                  << "HubException: Auto mode is off for this run.";
        QTest::newRow("nothing to lock")
            << "Lock" << QJsonArray{"run-1006"} << false << "HubException: No question is open.";
        // The text for an unknown method is matched only by the method's name.
        QTest::newRow("unknown method") << "Teleport" << QJsonArray{"run-1005"} << false << "Teleport";
    }

    void refusedCommandsLeaveTheHubServing()
    {
        QFETCH(QString, target);
        QFETCH(QJsonArray, arguments);
        QFETCH(bool, asViewer);
        QFETCH(QString, reason);

        // A new connection for each row, so no row depends on events or state left by another.
        RawHub hub;
        QVERIFY(hub.open(
            m_backend->baseUrl(),
            asViewer ? m_http.accessToken(QStringLiteral("viewer@demo.test"), DemoBackend::demoPassword)
                     : m_teacher,
            m_nam));
        QString error;
        hub.invoke(target, arguments, &error);
        // The hub may put text of its own before the reason, so the row gives only a part that
        // must appear.
        QVERIFY2(error.contains(reason), qPrintable(error));

        // The seeded runs are untouched and the hub goes on serving their teacher.
        RawHub teacher;
        // The first connection is still open here, so this also shows that a refusal on one client
        // doesn't disturb another.
        QVERIFY(teacher.open(m_backend->baseUrl(), m_teacher, m_nam));
        const QJsonObject running =
            teacher.invoke(QStringLiteral("Host"), {QStringLiteral("run-1005")}, &error).toObject();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(running.value(QStringLiteral("status")).toString(), QStringLiteral("RUNNING"));
        QCOMPARE(running.value(QStringLiteral("questionState")).toString(), QStringLiteral("REVEALED"));
        QCOMPARE(running.value(QStringLiteral("question")).toObject().value(QStringLiteral("index")).toInt(),
                 1);
        QVERIFY(running.value(QStringLiteral("revealed")).isObject());
        // Auto mode is paused in this run, so it stays at the same question while the rows run one
        // after another.
        QVERIFY(running.value(QStringLiteral("auto")).toObject().value(QStringLiteral("paused")).toBool());
        const QJsonObject lobby =
            teacher.invoke(QStringLiteral("Host"), {QStringLiteral("run-1006")}, &error).toObject();
        // This run was the target of the refused Cancel, PauseAuto and Lock, and must still be
        // waiting in its lobby.
        QCOMPARE(lobby.value(QStringLiteral("status")).toString(), QStringLiteral("LOBBY"));
    }

    void hubNeedsAValidToken()
    {
        RawHub hub;
        // open() returns false whichever stage turns the token down, so the test does not fix
        // where that happens.
        QVERIFY(!hub.open(m_backend->baseUrl(), QStringLiteral("not-a-token"), m_nam));
    }
};

// Sets up a QCoreApplication, whose event loop the sockets and timers need, without needing a
// display. The moc file is included below because a class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(TstDemoHub)
#include "tst_demohub.moc"
