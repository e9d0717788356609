/*
 * Runs the GraphQL client against a scripted HTTP server on loopback and checks both ends: the
 * request that arrives, and the value or exception the caller gets. A test gives the server a
 * reply for /graphql, builds a client with a token source and drives the query's coroutine through
 * run(), whose outcome holds the value or the error. The server is new for each test and data row,
 * while the network access manager is shared. ServerClock is static state, so the test that reads
 * it resets it before and after.
 */
#include "api/graphqlclient.h"
#include "api/graphqlexception.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "core/localclock.h"
#include "core/serverclock.h"
#include "support/manualclock.h"
#include "support/scriptedhttpserver.h"
#include "support/taskoutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// The token is taken by value, so the coroutine's frame owns its copy even if the caller's has
// gone when the task runs.
QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token)
{
    co_return token;
}

QCoro::Task<std::optional<QString>> failToken()
{
    throw NetworkException(QStringLiteral("refresh failed"));
    // Never reached, but a co_return is what makes this function a coroutine. Without it the
    // exception would leave the call itself instead of coming out of the awaited task.
    co_return std::nullopt;
}

// Each call of the returned source starts a new task from the captured copy, so one client can ask
// for a token more than once. std::nullopt means signed out.
GraphqlClient::TokenSource fixedToken(std::optional<QString> token)
{
    return [token] { return giveToken(token); };
}

QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestGraphqlClient : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
    }
    void cleanup() { m_server.reset(); }

    void sendsOperationWithToken()
    {
        m_server->setReply("/graphql", ScriptedReply::json(200, parse(R"({"data":{"ok":true}})")));
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(QStringLiteral("tok-1")));
        // The line breaks matter: the text is compared whole below, so the client must send the
        // operation unchanged.
        const QString operation = QStringLiteral("query Q($a: Int) {\n  f(a: $a) { id }\n}");
        auto outcome = run(client.query(operation, QJsonObject{{"a", 1}}));
        // done is checked apart from the value, so that a query which never finished is told from
        // one that failed.
        QVERIFY(outcome->done);
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->value("ok").toBool(), true);

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/graphql"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        QCOMPARE(request.header("accept"), QByteArray("application/json"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(request.json().value("query").toString(), operation);
        QCOMPARE(request.json().value("variables").toObject(), (QJsonObject{{"a", 1}}));
        // keys() comes back sorted, hence the alphabetical list. Comparing the whole list also
        // rules out any further member in the body.
        QCOMPARE(request.json().keys(), (QStringList{"query", "variables"}));
    }

    void signedOutSendsNoAuthorization()
    {
        m_server->setReply("/graphql", ScriptedReply::json(200, parse(R"({"data":{}})")));
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(std::nullopt));
        auto outcome = run(client.query(QStringLiteral("query { x }")));
        QVERIFY(outcome->value);
        // The header must be absent, not merely "Bearer " with nothing behind it.
        QVERIFY(!m_server->requests().first().hasHeader("authorization"));
        // toObject() gives an empty object for a missing member too, so this accepts both an
        // absent "variables" and an empty one.
        QCOMPARE(m_server->requests().first().json().value("variables").toObject(), QJsonObject());
    }

    void tokenFailureSendsNothing()
    {
        GraphqlClient client(&m_http, m_server->url("/graphql"), [] { return failToken(); });
        auto outcome = run(client.query(QStringLiteral("query { x }")));
        QVERIFY(outcome->done);
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        QCOMPARE(error->cause(), QStringLiteral("refresh failed"));
        // A failed token must stop the query. Going on without one would turn a refresh problem
        // into a signed-out request.
        QCOMPARE(m_server->requests().size(), 0);
    }

    // The rows fix the order in which an answer is judged. Status 401 comes first, whatever the
    // body; then a body that is not a JSON object is a network error; then a non-empty "errors"
    // list wins; then an object in "data" is a success at other statuses too; what is left is "no
    // data".
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind"); // data, network, graphql, expired
        QTest::addColumn<QString>("text"); // the cause or the message
        QTest::addColumn<QString>("code"); // "-" for none

        QTest::newRow("data") << 200 << QByteArray(R"({"data":{"x":1}})") << "data"
                              << ""
                              << "-";
        QTest::newRow("401 with data") << 401 << QByteArray(R"({"data":{"x":1}})") << "expired"
                                       << "Your sign-in has expired."
                                       << "AUTH_NOT_AUTHENTICATED";
        QTest::newRow("401 empty") << 401 << QByteArray() << "expired"
                                   << "Your sign-in has expired."
                                   << "AUTH_NOT_AUTHENTICATED";
        QTest::newRow("502 html") << 502 << QByteArray("<html><body>Bad gateway</body></html>") << "network"
                                  << "HTTP 502"
                                  << "-";
        QTest::newRow("200 empty") << 200 << QByteArray() << "network"
                                   << "HTTP 200"
                                   << "-";
        // Valid JSON, but the top level is an array, so it is treated like a body that cannot be
        // parsed.
        QTest::newRow("200 array") << 200 << QByteArray(R"([{"data":{}}])") << "network"
                                   << "HTTP 200"
                                   << "-";
        QTest::newRow("message trimmed, no code")
            << 200 << QByteArray(R"({"errors":[{"message":" Not allowed "}]})") << "graphql"
            << "Not allowed"
            << "-";
        QTest::newRow("expired code, no message")
            << 200 << QByteArray(R"({"errors":[{"extensions":{"code":"AUTH_NOT_AUTHENTICATED"}}]})")
            << "expired"
            << "Your sign-in has expired."
            << "AUTH_NOT_AUTHENTICATED";
        // The server's own message is kept; the standard sign-in text only fills in when there is
        // none, as in the row above.
        QTest::newRow("expired code with message")
            << 200
            << QByteArray(
                   R"({"errors":[{"message":"Token revoked","extensions":{"code":"AUTH_NOT_AUTHENTICATED"}}]})")
            << "expired"
            << "Token revoked"
            << "AUTH_NOT_AUTHENTICATED";
        QTest::newRow("first of several")
            << 200
            << QByteArray(
                   R"({"errors":[{"message":"First","extensions":{"code":"FORBIDDEN"}},{"message":"Second"}]})")
            << "graphql"
            << "First"
            << "FORBIDDEN";
        QTest::newRow("errors win over data")
            << 200 << QByteArray(R"({"data":{"x":1},"errors":[{"message":"Partial"}]})") << "graphql"
            << "Partial"
            << "-";
        QTest::newRow("empty error entry") << 400 << QByteArray(R"({"errors":[{}]})") << "graphql"
                                           << "Something went wrong."
                                           << "-";
        // Two spaces trim to nothing, which counts as no message, and a null code counts as no
        // code.
        QTest::newRow("blank message, null code")
            << 200 << QByteArray(R"({"errors":[{"message":"  ","extensions":{"code":null}}]})") << "graphql"
            << "Something went wrong."
            << "-";
        // An empty list reports no error, so the data is used.
        QTest::newRow("empty errors with data")
            << 200 << QByteArray(R"({"errors":[],"data":{"x":1}})") << "data"
            << ""
            << "-";
        // The suffix tells a readable answer without data from an unreadable one, which gives
        // "HTTP 200" alone.
        QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << "network"
                                   << "HTTP 200: no data"
                                   << "-";
        // Apart from 401, the status does not outweigh a usable body.
        QTest::newRow("500 with data") << 500 << QByteArray(R"({"data":{"x":1}})") << "data"
                                       << ""
                                       << "-";
        QTest::newRow("503 object without data") << 503 << QByteArray(R"({"message":"down"})") << "network"
                                                 << "HTTP 503: no data"
                                                 << "-";
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, code);

        // All rows claim application/json, even the HTML and the empty ones, so the outcome has to
        // come from the status and the body itself.
        m_server->setReply("/graphql", ScriptedReply::raw(status, body, "application/json"));
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(QStringLiteral("t")));
        auto outcome = run(client.query(QStringLiteral("query { x }")));
        QVERIFY(outcome->done);

        if (kind == "data") {
            QVERIFY(outcome->value);
            QCOMPARE(outcome->value->value("x").toInt(), 1);
        } else if (kind == "network") {
            const auto error = outcome->errorAs<NetworkException>();
            QVERIFY(error);
            QCOMPARE(error->cause(), text);
            QCOMPARE(QString::fromUtf8(error->what()), "Network error: " + text);
        } else {
            // Expired rows come through here as well: a SessionExpiredException must also be found
            // as a GraphqlException, so callers that handle only the general type still catch it.
            // The check after that tells the two apart.
            const auto error = outcome->errorAs<GraphqlException>();
            QVERIFY(error);
            QCOMPARE(bool(outcome->errorAs<SessionExpiredException>()), kind == "expired");
            QCOMPARE(error->message(), text);
            QCOMPARE(error->code().value_or("-"), code);
        }
    }

    // Offsets are in milliseconds. The Date header is 90 s ahead of the local clock and the hub's
    // time 5 s ahead, so the result shows which of the two was taken.
    void dateHeaderSetsServerClock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hubSeen");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("answer with data") << 200 << false << qint64(90000);
        QTest::newRow("401 still counts") << 401 << false << qint64(90000);
        QTest::newRow("hub time wins") << 200 << true << qint64(5000);
    }

    void dateHeaderSetsServerClock()
    {
        QFETCH(int, status);
        QFETCH(bool, hubSeen);
        QFETCH(qint64, offset);
        // The offset is static and outlives the test. Left alone, a hub time from one row would
        // keep the next row's Date header from counting.
        ServerClock::reset();
        // The time falls on a whole second because an HTTP date has no fractions; otherwise the
        // offset would not be exactly 90000. Here 15:07:12 locally meets a header of 15:08:42.
        ManualClock clock(QDateTime(QDate(2026, 3, 5), QTime(15, 7, 12), Qt::UTC).toMSecsSinceEpoch());
        if (hubSeen)
            ServerClock::noteMs(clock.nowMs() + 5000);
        m_server->setReply("/graphql",
                           ScriptedReply::json(status, parse(R"({"data":{}})"))
                               .date(QDateTime::fromMSecsSinceEpoch(clock.nowMs() + 90000, Qt::UTC)));
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(std::nullopt));
        // The outcome is left unread on purpose: the 401 row fails, and its Date header must count
        // all the same.
        run(client.query(QStringLiteral("query { x }")));
        QCOMPARE(ServerClock::offsetMs(), offset);
        ServerClock::reset();
    }

    void silentServerTimesOut()
    {
        m_server->setReply("/graphql", ScriptedReply::silent());
        // The short limit replaces the client's default, so the test need not wait that long for a
        // server that never answers.
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(std::nullopt), 200ms);
        auto outcome = run(client.query(QStringLiteral("query { x }")));
        QVERIFY(outcome->done);
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        QVERIFY2(error->cause().contains("timed out"), qPrintable(error->cause()));
    }

    void transportFailures_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("connection closed") << false;
        QTest::newRow("connection refused") << true;
    }

    void transportFailures()
    {
        QFETCH(bool, refused);
        m_server->setReply("/graphql", ScriptedReply::closing());
        // The address is read before the reset, since m_server is null afterwards. Destroying the
        // server frees its port, and the connection is then refused. cleanup() can reset the empty
        // pointer again without effect.
        QUrl endpoint = m_server->url("/graphql");
        if (refused)
            m_server.reset();
        GraphqlClient client(&m_http, endpoint, fixedToken(std::nullopt));
        auto outcome = run(client.query(QStringLiteral("query { x }")));
        QVERIFY(outcome->done);
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        // A failed connection must not be reported as a timeout, which the test above tells by
        // these words.
        QVERIFY(!error->cause().contains("timed out"));
    }

    // Qt sends a request again by itself when its connection closes before any answer. A query may go again
    // (nothing was lost, or it fell on a connection the server was just closing); a mutation may already have
    // run and must not run twice.
    void aLostAnswerIsAskedAgainOnlyForAQuery_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("again");
        QTest::newRow("query") << "query Q { x }" << true;
        // The leading spaces are part of the test: the operation has to be recognised as a
        // mutation in spite of them.
        QTest::newRow("mutation") << "  mutation Start { start }" << false;
    }

    void aLostAnswerIsAskedAgainOnlyForAQuery()
    {
        QFETCH(QString, operation);
        QFETCH(bool, again);
        // The queued reply is used up by the first request; any later one gets the standing reply
        // with data. A repeat therefore shows both in the count and in a successful outcome.
        m_server->enqueue("/graphql", ScriptedReply::closing());
        m_server->setReply("/graphql", ScriptedReply::json(200, parse(R"({"data":{"x":1}})")));
        GraphqlClient client(&m_http, m_server->url("/graphql"), fixedToken(std::nullopt));
        auto outcome = run(client.query(operation));
        QVERIFY(outcome->done);
        if (again) {
            QVERIFY(outcome->value);
            QCOMPARE(m_server->count("/graphql"), 2);
            return;
        }
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        QCOMPARE(error->cause(), QStringLiteral("The connection closed before the server answered."));
        // A count of 2 would mean that the mutation had been sent, and perhaps run, twice.
        QCOMPARE(m_server->count("/graphql"), 1);
    }

private:
    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedHttpServer> m_server;
};

QTEST_MAIN(TestGraphqlClient)
#include "tst_graphqlclient.moc"
