/*
 * Checks the live-test API against a scripted HTTP server: the operation text and variables that
 * its calls send, and how answers, odd ones included, become typed values. GraphQL calls go from
 * the API through a GraphqlClient to /graphql, while the CSV report is a plain GET on its own
 * path; both use the same token source. makeApi() builds this chain on the server's address, so
 * the server has to listen first. A test then sets a reply, runs one call and compares the
 * outcome, and checkSent() inspects the single request that arrived.
 */
#include "api/graphqlclient.h"
#include "api/graphqlexception.h"
#include "api/graphqllivetestapi.h"
#include "api/messageof.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "core/appconfig.h"
#include "support/scriptedhttpserver.h"
#include "support/taskoutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace qv::test;

namespace {

// The selection that the start mutation must ask for. It becomes part of an exact text comparison,
// so the order and the single spaces count as much as the names.
const QString Fields = QStringLiteral("id testId title status startedAt finishedAt batchNames invited joined "
                                      "averagePercent questionCount secondsPerQuestion runNumber hostName");

QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token)
{
    co_return token;
}

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Wraps root fields in the envelope of a successful answer: {"x": 3} becomes {"data": {"x": 3}}
// with status 200. Inside the body the parameter hides the function of the same name.
ScriptedReply data(const QJsonObject &data)
{
    return ScriptedReply::json(200, {{"data", data}});
}

} // namespace

class TestLiveTestApi : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
        // Comes after listen(), because the client and the configuration take the server's
        // address, port included.
        makeApi(QStringLiteral("tok"));
    }

    void cleanup()
    {
        // The API holds a plain pointer to the client, so it goes first; the server they talk to
        // goes last.
        m_api.reset();
        m_graphql.reset();
        m_server.reset();
    }

    void liveTests()
    {
        // Of the three entries the string is no object and must be skipped without failing the
        // list. The last has no title and must still be kept, which leaves two.
        m_server->setReply("/graphql", data({{"Quorvant_tutorLiveTests",
                                              QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Cells"}},
                                                         "junk", QJsonObject{{"id", "t2"}}}}}));
        auto outcome = run(m_api->liveTests());
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->size(), 2);
        QCOMPARE(outcome->value->at(0).id, QStringLiteral("t1"));
        QCOMPARE(outcome->value->at(0).title, QStringLiteral("Cells"));
        QCOMPARE(outcome->value->at(1).id, QStringLiteral("t2"));
        // No course was given, and the variable is still sent, as an explicit null.
        checkSent("query TeacherLiveTests($courseId: String) {\n"
                  "  Quorvant_tutorLiveTests(courseId: $courseId) {\n"
                  "    id title courseIds courseTitles subjectTitle questionCount secondsPerQuestion runs "
                  "lastRunAt\n"
                  "    autoReveal autoNext revealSeconds autoStartSeconds\n"
                  "  }\n"
                  "}",
                  parse(R"({"courseId":null})"));
    }

    void batches()
    {
        m_server->setReply("/graphql",
                           data({{"Quorvant_tutorLiveTestBatches",
                                  QJsonArray{QJsonObject{{"batchId", "b1"}, {"studentCount", 12}}}}}));
        auto outcome = run(m_api->batches(QStringLiteral("t1")));
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->size(), 1);
        QCOMPARE(outcome->value->first().batchId, QStringLiteral("b1"));
        checkSent("query TeacherLiveTestBatches($testId: String!) {\n"
                  "  Quorvant_tutorLiveTestBatches(testId: $testId) { batchId batchName courseId courseTitle "
                  "studentCount }\n"
                  "}",
                  parse(R"({"testId":"t1"})"));
    }

    void sessions()
    {
        m_server->setReply("/graphql",
                           data({{"Quorvant_tutorLiveTestSessions",
                                  QJsonArray{QJsonObject{{"id", "s1"}}, QJsonObject{{"id", "s2"}}}}}));
        // The limit has to arrive as a JSON number in "take", not as text.
        auto outcome = run(m_api->sessions(100));
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->size(), 2);
        QCOMPARE(outcome->value->at(1).id, QStringLiteral("s2"));
        checkSent(
            "query TeacherLiveTestSessions($take: Int) {\n"
            "  Quorvant_tutorLiveTestSessions(take: $take) { id testId title status startedAt finishedAt "
            "batchNames invited joined averagePercent questionCount secondsPerQuestion runNumber hostName }\n"
            "}",
            parse(R"({"take":100})"));
    }

    void result()
    {
        // Only the session is filled in. The leaderboard, questions and awards are missing from
        // the answer, and the call must succeed without them.
        m_server->setReply("/graphql",
                           data({{"Quorvant_tutorLiveTestResult",
                                  QJsonObject{{"session", QJsonObject{{"id", "s1"}, {"title", "Cells"}}}}}}));
        auto outcome = run(m_api->result(QStringLiteral("s1")));
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->session.id, QStringLiteral("s1"));
        checkSent("query TeacherLiveTestResult($sessionId: String!) {\n"
                  "  Quorvant_tutorLiveTestResult(sessionId: $sessionId) {\n"
                  "    session { id testId title status startedAt finishedAt batchNames invited joined "
                  "averagePercent questionCount secondsPerQuestion runNumber hostName }\n"
                  "    leaderboard { rank studentId name points correct answered totalMs badge }\n"
                  "    questions { index text correctPercent answered }\n"
                  "    awards { fastest { studentId name averageMs } streak { studentId name count } }\n"
                  "  }\n"
                  "}",
                  parse(R"({"sessionId":"s1"})"));
    }

    // One reply serves all five calls. It holds null where a list belongs, a string and an array
    // where objects belong, and has no field at all for the batches and the repeated invitation.
    // Each call must give an empty value, not an error, so a caller can't tell these answers from
    // truly empty ones.
    void missingRootsGiveDefaults()
    {
        m_server->setReply("/graphql", data({{"Quorvant_tutorLiveTests", QJsonValue::Null},
                                             {"Quorvant_tutorLiveTestResult", "odd"},
                                             {"Quorvant_tutorStartLiveTest", QJsonArray{}}}));
        const auto tests = run(m_api->liveTests());
        // A failure here would come as an exception, so its message is printed to show which one.
        QVERIFY2(tests->value, qPrintable(messageOf(tests->error)));
        QVERIFY(tests->value->isEmpty());
        const auto batches = run(m_api->batches("t"));
        QVERIFY2(batches->value, qPrintable(messageOf(batches->error)));
        QVERIFY(batches->value->isEmpty());
        const auto result = run(m_api->result("s"));
        QVERIFY2(result->value, qPrintable(messageOf(result->error)));
        QCOMPARE(result->value->session.id, QString());
        const auto started = run(m_api->start("t", std::nullopt));
        QVERIFY2(started->value, qPrintable(messageOf(started->error)));
        QCOMPARE(started->value->id, QString());
        const auto invited = run(m_api->inviteAgain("s"));
        QVERIFY2(invited->value, qPrintable(messageOf(invited->error)));
        QCOMPARE(*invited->value, 0);
    }

    // The declarations and arguments columns hold the parts of the operation that vary; start()
    // below puts them into the fixed text. Both must name the same variables as the variables
    // column, except for wholeCourse, which is written out as a literal.
    void start_data()
    {
        QTest::addColumn<bool>("wholeCourse");
        QTest::addColumn<QStringList>("courseIds");
        QTest::addColumn<QStringList>("batchIds");
        QTest::addColumn<bool>("withAuto");
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QByteArray>("variables");

        // The course c1 is passed in but must not be sent: without wholeCourse only the batches
        // count.
        QTest::newRow("batches with auto")
            << false << QStringList{"c1"} << QStringList{"b1", "b2"} << true
            << "$testId: String!, $batchIds: [String!]!, $auto: LiveTestAutoInput"
            << "testId: $testId, batchIds: $batchIds, auto: $auto"
            << QByteArray(
                   R"({"testId":"t1","batchIds":["b1","b2"],"auto":{"autoReveal":true,"autoNext":false,"revealSeconds":5,"autoStartSeconds":30}})");
        // An empty list goes out as [] and is not left out, since $batchIds is declared as
        // required.
        QTest::newRow("empty batch list still sent")
            << false << QStringList{} << QStringList{} << false << "$testId: String!, $batchIds: [String!]!"
            << "testId: $testId, batchIds: $batchIds" << QByteArray(R"({"testId":"t1","batchIds":[]})");
        // With wholeCourse the batch b1 is ignored, and an empty course list leaves out courseIds
        // altogether, so testId is the only variable.
        QTest::newRow("one-course test, whole course")
            << true << QStringList{} << QStringList{"b1"} << false << "$testId: String!"
            << "testId: $testId, wholeCourse: true" << QByteArray(R"({"testId":"t1"})");
        // Several courses have to be named, so courseIds is declared and sent next to the literal
        // flag.
        QTest::newRow("two whole courses with auto")
            << true << QStringList{"c1", "c2"} << QStringList{} << true
            << "$testId: String!, $courseIds: [String!]!, $auto: LiveTestAutoInput"
            << "testId: $testId, wholeCourse: true, courseIds: $courseIds, auto: $auto"
            << QByteArray(
                   R"({"testId":"t1","courseIds":["c1","c2"],"auto":{"autoReveal":true,"autoNext":false,"revealSeconds":5,"autoStartSeconds":30}})");
    }

    void start()
    {
        QFETCH(bool, wholeCourse);
        QFETCH(QStringList, courseIds);
        QFETCH(QStringList, batchIds);
        QFETCH(bool, withAuto);
        QFETCH(QString, declarations);
        QFETCH(QString, arguments);
        QFETCH(QByteArray, variables);

        m_server->setReply(
            "/graphql", data({{"Quorvant_tutorStartLiveTest", QJsonObject{{"id", "s9"}, {"testId", "t1"}}}}));
        // Left empty, the settings must vanish from the declarations, the arguments and the
        // variables alike, not be sent as null.
        std::optional<AutoSettings> autoSettings;
        if (withAuto)
            autoSettings = AutoSettings{true, false, 5, 30};
        auto outcome =
            run(m_api->start(QStringLiteral("t1"), autoSettings, wholeCourse, courseIds, batchIds));
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->id, QStringLiteral("s9"));
        // For the one-course row this gives "mutation TeacherStartLiveTest($testId: String!) {",
        // then the field with "testId: $testId, wholeCourse: true" and the selection.
        const QString text = "mutation TeacherStartLiveTest(" + declarations +
                             ") {\n  Quorvant_tutorStartLiveTest(" + arguments + ") { " + Fields + " }\n}";
        checkSent(text, parse(variables));
        // When batches are chosen the flag must be absent, not sent as false.
        if (!wholeCourse)
            QVERIFY(!m_server->requests().first().json().value("query").toString().contains("wholeCourse"));
    }

    // The answer is a bare value, not an object. A number or a text that reads as a number gives
    // the count; null and other text give 0.
    void inviteAgain_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("3") << QJsonValue(3) << 3;
        QTest::newRow("3.0") << QJsonValue(3.0) << 3;
        QTest::newRow("text 3") << QJsonValue("3") << 3;
        QTest::newRow("0") << QJsonValue(0) << 0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("text") << QJsonValue("many") << 0;
    }

    void inviteAgain()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, count);
        m_server->setReply("/graphql", data({{"Quorvant_tutorInviteLiveTestAgain", answer}}));
        auto outcome = run(m_api->inviteAgain(QStringLiteral("s1")));
        // The comparison is with a filled optional, so a call that failed, and so has no value,
        // does not pass in the rows that expect 0.
        QCOMPARE(outcome->value, std::optional<int>(count));
        checkSent("mutation TeacherInviteLiveTestAgain($sessionId: String!) {\n"
                  "  Quorvant_tutorInviteLiveTestAgain(sessionId: $sessionId)\n"
                  "}",
                  parse(R"({"sessionId":"s1"})"));
    }

    // The three kinds of failure must reach the caller with their types intact: an error inside a
    // 200 answer, a 401 and a gateway page. Each setReply() replaces the reply before it, so the
    // calls have to stay in this order.
    void errorsPassThrough()
    {
        m_server->setReply(
            "/graphql",
            ScriptedReply::json(
                200,
                parse(
                    R"({"errors":[{"message":"The field `Quorvant_tutorLiveTests` does not exist on the type `Query`."}]})")));
        QVERIFY(run(m_api->liveTests())->errorAs<GraphqlException>());
        m_server->setReply("/graphql", ScriptedReply::raw(401, {}));
        QVERIFY(run(m_api->sessions(100))->errorAs<SessionExpiredException>());
        m_server->setReply("/graphql", ScriptedReply::raw(502, "<html/>", "text/html"));
        const auto badGateway = run(m_api->inviteAgain("s"))->errorAs<NetworkException>();
        QVERIFY(badGateway);
        QCOMPARE(badGateway->cause(), QStringLiteral("HTTP 502"));
    }

    void reportCsvBytes_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void reportCsvBytes()
    {
        QFETCH(bool, signedIn);
        const std::optional<QString> token = signedIn ? std::optional<QString>("tok") : std::nullopt;
        // Replaces the signed-in API from init() with one whose source gives this row's token, or
        // none.
        makeApi(token);
        // These bytes would not survive a detour through text: a byte order mark, a two-byte
        // letter, 0xFF, which is not valid UTF-8, and a zero. The length is passed because the
        // constructor would otherwise stop at the zero.
        const QByteArray csv("\xEF\xBB\xBFrank,name\r\n1,\xC3\x89lodie\r\n2,\xFF\x00raw\r\n", 29);
        // The space and the slash in "run 1/b" must be escaped as %20 and %2F. An unescaped slash
        // would split the id into two path segments and ask for another address.
        const QString target = QStringLiteral("/study/v1/live-tests/run%201%2Fb/report.csv");
        m_server->setReply("/study/v1/live-tests/run%201%2Fb/report.csv",
                           ScriptedReply::raw(200, csv, "text/csv"));
        auto outcome = run(m_api->reportCsv(QStringLiteral("run 1/b")));
        QCOMPARE(outcome->value, std::optional<QByteArray>(csv));

        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(QString::fromUtf8(request.target), target);
        // Signed out, the report is still requested, just without the header.
        QCOMPARE(request.hasHeader("authorization"), bool(token));
        if (token)
            QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));
        // A GET has no body, so it must not announce a content type either.
        QVERIFY(!request.hasHeader("content-type"));
        QVERIFY(!request.hasHeader("apikey"));
    }

    void reportCsvFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("401") << 401 << "expired"
                             << "Your sign-in has expired.";
        QTest::newRow("404") << 404 << "graphql"
                             << "The report could not be downloaded (HTTP 404).";
        QTest::newRow("500") << 500 << "graphql"
                             << "The report could not be downloaded (HTTP 500).";
        // Status 0 is no HTTP status; it marks the row in which the server closes the connection
        // without an answer.
        QTest::newRow("closed") << 0 << "network"
                                << "";
    }

    void reportCsvFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The failing answers carry a plausible CSV body, so the status alone must keep it from
        // being returned as a report.
        m_server->setReply("/study/v1/live-tests/s1/report.csv",
                           status ? ScriptedReply::raw(status, "rank,name\r\n", "text/csv")
                                  : ScriptedReply::closing());
        auto outcome = run(m_api->reportCsv(QStringLiteral("s1")));
        if (kind == "network") {
            QVERIFY(outcome->errorAs<NetworkException>());
            // The wording of a broken connection is not fixed here, only its type.
            return;
        }
        const auto error = outcome->errorAs<GraphqlException>();
        QVERIFY(error);
        // An expired sign-in is found as both types, so this check is what separates 401 from 404
        // and 500.
        QCOMPARE(bool(outcome->errorAs<SessionExpiredException>()), kind == "expired");
        QCOMPARE(error->message(), message);
        // Only the expired sign-in carries a code; a plain download failure has just its message.
        QCOMPARE(error->code().has_value(), kind == "expired");
    }

private:
    void makeApi(std::optional<QString> token)
    {
        // The old API points to the client that is replaced below, so it must be gone before that.
        m_api.reset();
        // The client and the API each get a copy of this source, so GraphQL calls and the report
        // download act for the same user.
        auto source = [token] { return giveToken(token); };
        m_graphql = std::make_unique<GraphqlClient>(&m_http, m_server->url("/graphql"), source);
        // The base address is given with a slash at its end, and the report's path must still
        // arrive with a single slash in front. The second address is not the scripted server's, so
        // a request sent there by mistake would not be recorded.
        const AppConfig config(m_server->url().toString() + "/", QStringLiteral("http://127.0.0.1:1"),
                               QStringLiteral("key"));
        m_api = std::make_unique<GraphqlLiveTestApi>(m_graphql.get(), &m_http, config, source);
    }

    // Expects exactly one request since the server started, so it suits only tests that have made
    // a single call. The operation is compared character by character, line breaks and indentation
    // included, while the variables are compared as objects, where the order of keys does not
    // matter.
    void checkSent(const QString &operation, const QJsonObject &variables)
    {
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/graphql"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("accept"), QByteArray("application/json"));
        QCOMPARE(request.json().value("query").toString(), operation);
        QCOMPARE(request.json().value("variables").toObject(), variables);
    }

    // The client and the API use this manager through plain pointers. Declared first, it is
    // destroyed last.
    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<GraphqlClient> m_graphql;
    std::unique_ptr<GraphqlLiveTestApi> m_api;
};

QTEST_MAIN(TestLiveTestApi)
#include "tst_livetestapi.moc"
