/*
 * Runs SupabaseAuthApi over real loopback HTTP against a scripted server and checks both sides of
 * each exchange: the request the server recorded, and the value or exception type the call ended
 * with. init() gives each test, and each data row, a listening server first and then an api built
 * from that server's address. The server clock offset is static state that outlives a test, so it
 * is reset before and after. Failures are sorted by type: a refused sign-in is an AuthException, a
 * refused refresh a SessionExpiredException, and a 5xx or a time-out a NetworkException. Company
 * calls go through a GraphqlClient with its own token source.
 */
#include "api/graphqlclient.h"
#include "api/graphqlexception.h"
#include "core/networkexception.h"
#include "api/sessionexpiredexception.h"
#include "core/appconfig.h"
#include "core/localclock.h"
#include "auth/authexception.h"
#include "auth/supabaseauthapi.h"
#include "core/serverclock.h"
#include "support/manualclock.h"
#include "support/scriptedhttpserver.h"
#include "support/taskoutcome.h"
#include "support/testjwt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// config() hands over this same constant, so the header checks fail if the key is altered on its
// way into a request.
const QString ApiKey = QStringLiteral("pk_test_0123456789abcdefghijklmnopqrstuvwxyzAB");
// Replies are scripted on the path alone, while the recorded target also has the query. One reply
// on this path therefore serves both grant types.
const QString TokenPath = QStringLiteral("/auth/v1/token");

// Malformed text or a top-level array gives an empty object, not an error, so a typo in an
// expected body shows up as a failed comparison later on.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Stands in for a signed-in session: the "Bearer access-1" header that companies() expects comes
// from here, not from SupabaseAuthApi.
QCoro::Task<std::optional<QString>> giveToken()
{
    co_return QStringLiteral("access-1");
}

} // namespace

class TestAuthApi : public QObject {
    Q_OBJECT

private slots:
    // The server must be listening before config() is called, because config() reads the server's
    // address to build the base URL.
    void init()
    {
        // An earlier test may have moved the offset with its date header, and the tests that
        // expect an offset of exactly 0 would then fail.
        ServerClock::reset();
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
        // A trailing slash on the base must not double the path's slash.
        // Time-outs far beyond any answer of a loaded machine; the tests of a time-out shorten them.
        m_api = std::make_unique<SupabaseAuthApi>(&m_http, config(), 5s, 5s);
    }
    // The api goes before the server it talks to. m_server may already be null here, after the
    // unreachable row of the sign-out test, and resetting it again does nothing.
    void cleanup()
    {
        m_api.reset();
        m_server.reset();
        ServerClock::reset();
    }

    void grantsSendTheirRequest_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QJsonObject>("body");
        // The test passes the email with a leading space and a trailing tab, and the expected body
        // has neither. The password must keep its two leading spaces and its trailing one, since
        // spaces can be part of a password.
        QTest::newRow("password") << true << "/auth/v1/token?grant_type=password"
                                  << parse(R"({"email":"asha@example.com","password":"  pass word "})");
        QTest::newRow("refresh_token") << false << "/auth/v1/token?grant_type=refresh_token"
                                       << parse(R"({"refresh_token":"refresh-1"})");
    }

    // Both grants share one reply and one set of checks, so they must read an answer alike and
    // differ only in the query and the body they send.
    void grantsSendTheirRequest()
    {
        QFETCH(bool, password);
        QFETCH(QString, target);
        QFETCH(QJsonObject, body);
        // The company is expected from the claims inside this token: the JSON answer has no
        // company field of its own.
        const QString access = makeJwt({{"email", "asha@example.com"}, {"company_id", "c1"}});
        // An hour ahead gives an offset of about 3600000 ms, which cannot be mistaken for an
        // offset left at 0.
        const QDateTime serverTime = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_server->setReply(TokenPath, ScriptedReply::json(200, {{"access_token", access},
                                                                {"refresh_token", "refresh-2"},
                                                                {"expires_at", 1900000000},
                                                                {"token_type", "bearer"}})
                                          .date(serverTime));
        ManualClock clock(QDateTime::currentMSecsSinceEpoch());

        auto outcome =
            password
                ? run(m_api->signIn(QStringLiteral(" asha@example.com\t"), QStringLiteral("  pass word ")))
                : run(m_api->refresh(QStringLiteral("refresh-1")));
        QVERIFY(outcome->value);
        QCOMPARE(outcome->value->accessToken(), access);
        QCOMPARE(outcome->value->refreshToken(), QStringLiteral("refresh-2"));
        // expires_at counts seconds. Read as milliseconds, 1900000000 would be a day in January
        // 1970 and each new session would look expired.
        QCOMPARE(outcome->value->expiresAt(), QDateTime::fromSecsSinceEpoch(1900000000));
        QCOMPARE(outcome->value->companyId(), std::optional<QString>("c1"));

        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(request.target), target);
        QCOMPARE(request.header("apikey"), ApiKey.toUtf8());
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        // A grant is what obtains a token, so the request identifies itself by the API key alone.
        QVERIFY(!request.hasHeader("authorization"));
        // The whole object is compared, so an additional field in the body fails the test as well
        // as a missing one.
        QCOMPARE(request.json(), body);
        // The answer's date header set the server clock (to the second the header carries).
        QVERIFY(qAbs(ServerClock::offsetMs() - (serverTime.toMSecsSinceEpoch() - clock.nowMs())) < 1000);
    }

    // The rows fix the order in which an answer is read: a known code picks a fixed sentence,
    // otherwise the first usable server text is shown, and failing that a sentence with the HTTP
    // status.
    void signInRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        const QString wrong = QStringLiteral("Wrong email or password.");
        const QString tooMany = QStringLiteral("Too many tries. Wait a minute and try again.");
        QTest::newRow("invalid_credentials")
            << 400 << QByteArray(R"({"error_code":"invalid_credentials","msg":"x"})") << wrong;
        QTest::newRow("error invalid_grant")
            << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"x"})") << wrong;
        // A JSON null counts as absent. If it were taken as an empty code, the lookup would stop
        // there and miss the code in "error".
        QTest::newRow("null error_code falls to error")
            << 400 << QByteArray(R"({"error_code":null,"error":"invalid_grant"})") << wrong;
        // Read alone, "error" would give the wrong-password text, so this row fails if the two
        // fields are looked up in the opposite order.
        QTest::newRow("error_code wins over error")
            << 400 << QByteArray(R"({"error_code":"email_not_confirmed","error":"invalid_grant"})")
            << "Confirm your email first (see the mail from Quorvant), then sign in.";
        QTest::newRow("over_request_rate_limit")
            << 429 << QByteArray(R"({"error_code":"over_request_rate_limit"})") << tooMany;
        QTest::newRow("over_email_send_rate_limit")
            << 429 << QByteArray(R"({"error_code":"over_email_send_rate_limit"})") << tooMany;
        // A code without a sentence of its own lets the server's text through unchanged.
        QTest::newRow("msg of an unknown code")
            << 422 << QByteArray(R"({"error_code":"weak_password","msg":"Password is too short"})")
            << "Password is too short";
        QTest::newRow("error_description before message")
            << 400 << QByteArray(R"({"error":"odd","error_description":"Described","message":"Messaged"})")
            << "Described";
        QTest::newRow("null msg skipped")
            << 400 << QByteArray(R"({"msg":null,"message":"Messaged"})") << "Messaged";
        // A blank text would leave the form with an empty error.
        QTest::newRow("blank msg skipped")
            << 422 << QByteArray(R"({"msg":" \n ","message":"Messaged"})") << "Messaged";
        // Both texts are present but hold nothing to show, so the result is the same as with no
        // text at all.
        QTest::newRow("only blank texts") << 422 << QByteArray(R"({"msg":"","error_description":"  "})")
                                          << "Sign-in failed (HTTP 422).";
        QTest::newRow("403 empty body") << 403 << QByteArray() << "Sign-in failed (HTTP 403).";
        QTest::newRow("404 html") << 404 << QByteArray("<html>Not found</html>")
                                  << "Sign-in failed (HTTP 404).";
        // A success status is not enough: without an access token there is no session, and the
        // call must fail like a refusal.
        QTest::newRow("200 without token")
            << 200 << QByteArray(R"({"user":{}})") << "Sign-in failed (HTTP 200).";
        // The token is a number here, not a string, so it does not count as one, and the text
        // lookup works for a 200 as it does for a 4xx.
        QTest::newRow("200 without token, with message")
            << 200 << QByteArray(R"({"access_token":7,"msg":"Odd answer"})") << "Odd answer";
        // The known code sits inside an array, where it must not be found: only fields of a
        // top-level object are read.
        QTest::newRow("JSON array body")
            << 400 << QByteArray(R"(["invalid_credentials"])") << "Sign-in failed (HTTP 400).";
    }

    void signInRefusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The body is sent raw so that empty and non-JSON rows arrive as written. Even the HTML
        // row is labelled application/json, so the client cannot rely on the content type to spot
        // it.
        m_server->setReply(TokenPath, ScriptedReply::raw(status, body, "application/json"));
        auto outcome = run(m_api->signIn(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        // Checked apart from the error, so that a call that never finished is told from one that
        // ended with another exception.
        QVERIFY(outcome->done);
        const auto error = outcome->errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message(), message);
    }

    // Both grants are covered because a refresh that fails on server trouble must not be reported
    // as an expired sign-in, which would send the user back to the form for nothing.
    void serverTroubleIsNetwork_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("sign-in 500") << true << 500;
        QTest::newRow("sign-in 503") << true << 503;
        QTest::newRow("refresh 502") << false << 502;
    }

    void serverTroubleIsNetwork()
    {
        QFETCH(bool, password);
        QFETCH(int, status);
        // With a 4xx status this body would be a refusal. The status has to be judged before the
        // body, or a failing server could end a good session.
        m_server->setReply(TokenPath, ScriptedReply::json(status, {{"error_code", "invalid_grant"}}));
        auto outcome = password ? run(m_api->signIn("a@b.c", "pw")) : run(m_api->refresh("r"));
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        // The cause keeps the status number, for example "HTTP 503".
        QCOMPARE(error->cause(), QStringLiteral("HTTP %1").arg(status));
    }

    // Status 400, 401 and 429 and a 200 lacking a token lead to the same result, so the caller of
    // refresh() has one case to handle.
    void refusedRefreshIsExpiry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("400 invalid_grant") << 400 << QByteArray(R"({"error_code":"invalid_grant"})");
        QTest::newRow("400 rate limit") << 429 << QByteArray(R"({"error_code":"over_request_rate_limit"})");
        QTest::newRow("401 empty") << 401 << QByteArray();
        QTest::newRow("200 without token") << 200 << QByteArray("{}");
    }

    void refusedRefreshIsExpiry()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->setReply(TokenPath, ScriptedReply::raw(status, body, "application/json"));
        auto outcome = run(m_api->refresh(QStringLiteral("refresh-1")));
        const auto error = outcome->errorAs<SessionExpiredException>();
        QVERIFY(error);
        // The text is fixed: whatever the server said about the refusal is not passed on.
        QCOMPARE(error->message(), QStringLiteral("Your sign-in has expired."));
        // None of the scripted bodies contains this code. The client adds it itself.
        QCOMPARE(error->code(), std::optional<QString>("AUTH_NOT_AUTHENTICATED"));
    }

    void unansweredGrantTimesOut()
    {
        // Replaces the api from init(), whose five-second limits would make this test slow. The
        // server stays the same, so the scripted path still applies.
        m_api = std::make_unique<SupabaseAuthApi>(&m_http, config(), 300ms, 300ms);
        m_server->setReply(TokenPath, ScriptedReply::silent());
        auto outcome = run(m_api->signIn("a@b.c", "pw"));
        const auto error = outcome->errorAs<NetworkException>();
        QVERIFY(error);
        QVERIFY(error->cause().contains("timed out"));
    }

    // A bad date header must neither move the clock nor hide the real answer, so both the
    // exception type and the offset are checked.
    void unreadableDateIsIgnored()
    {
        m_server->setReply(
            TokenPath,
            ScriptedReply::json(400, {{"error_code", "invalid_grant"}}).header("date", "not a date"));
        auto outcome = run(m_api->signIn("a@b.c", "pw"));
        QVERIFY(outcome->errorAs<AuthException>());
        QCOMPARE(ServerClock::offsetMs(), qint64(0));
    }

    void signOutSendsLogout()
    {
        m_server->setReply("/auth/v1/logout", ScriptedReply::raw(204, {}, {}));
        auto outcome = run(m_api->signOut(QStringLiteral("access-1")));
        // A value here means only that the call ended without an exception.
        QVERIFY(outcome->value);
        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/auth/v1/logout"));
        QCOMPARE(request.header("apikey"), ApiKey.toUtf8());
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        // Unlike a grant, sign-out sends the access token along with the API key, since the token
        // names the session to end.
        QCOMPARE(request.header("authorization"), QByteArray("Bearer access-1"));
        QVERIFY(request.body.isEmpty());
    }

    void signOutIgnoresEveryOutcome_data()
    {
        QTest::addColumn<int>("mode"); // 0 500, 1 silent, 2 closed, 3 refused
        QTest::newRow("500 with a date") << 0;
        QTest::newRow("never answers") << 1;
        QTest::newRow("connection closed") << 2;
        QTest::newRow("unreachable") << 3;
    }

    // Signing out locally must work whatever the network does, so each failure has to end in a
    // normal return.
    void signOutIgnoresEveryOutcome()
    {
        QFETCH(int, mode);
        // Indexed by mode 0 to 2. Mode 3 has no entry, because there the server itself is gone.
        const ScriptedReply replies[] = {
            ScriptedReply::json(500, {}).date(QDateTime::currentDateTimeUtc().addDays(1)),
            ScriptedReply::silent(),
            ScriptedReply::closing(),
        };
        // Only the silent server makes the call wait for its limit. This must come before the
        // server is reset, as config() reads the server's address.
        if (mode == 1)
            m_api = std::make_unique<SupabaseAuthApi>(&m_http, config(), 300ms, 300ms);
        // For mode 3 the api already holds the address it got in init(), so destroying the server
        // leaves it calling a port where this server no longer listens.
        if (mode < 3)
            m_server->setReply("/auth/v1/logout", replies[mode]);
        else
            m_server.reset();
        auto outcome = run(m_api->signOut(QStringLiteral("access-1")));
        QVERIFY(outcome->value);
        // The 500 carries a date one day ahead, so an offset of 0 shows that a sign-out answer
        // does not set the clock.
        QCOMPARE(ServerClock::offsetMs(), qint64(0));
    }

    void companies_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("listed"); // id|name|role
        // Only an explicit false drops a company: c2 goes, while c3 with null and c4 with no
        // isActive stay. Null or missing texts become empty, giving "c3||", and the entries that
        // are not objects are skipped.
        QTest::newRow("filters inactive") << QByteArray(R"({"data":{"Quorvant_myCompanies":[
                {"companyId":"c1","name":"North","roleName":"Tutor","isActive":true},
                {"companyId":"c2","name":"South","roleName":"Admin","isActive":false},
                {"companyId":"c3","isActive":null},
                {"companyId":"c4","name":null,"roleName":"Owner"},
                "junk", 5]}})") << QStringList{"c1|North|Tutor", "c3||", "c4||Owner"};
        // A null list and a missing one both mean no companies, not an error.
        QTest::newRow("null list") << QByteArray(R"({"data":{"Quorvant_myCompanies":null}})")
                                   << QStringList{};
        QTest::newRow("missing list") << QByteArray(R"({"data":{}})") << QStringList{};
    }

    void companies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, listed);
        m_server->setReply("/graphql", ScriptedReply::raw(200, answer, "application/json"));
        GraphqlClient graphql(&m_http, m_server->url("/graphql"), [] { return giveToken(); });
        auto outcome = run(m_api->companies(&graphql));
        QVERIFY(outcome->value);
        QStringList got;
        // Joining the fields lets one comparison check the texts, the count and the order of the
        // companies.
        for (const Company &c : *outcome->value)
            got << c.companyId + "|" + c.name + "|" + c.roleName;
        QCOMPARE(got, listed);

        const RecordedRequest request = m_server->requests().first();
        QCOMPARE(request.header("authorization"), QByteArray("Bearer access-1"));
        // The query is compared as text, so even a change of spacing in it has to be repeated
        // here. The empty variables object is sent, not left out.
        QCOMPARE(
            request.json(),
            parse(
                R"({"query":"query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }","variables":{}})"));
    }

    void setActiveCompany()
    {
        // Two queued replies are used up in order: the first call succeeds, and the second gets an
        // error inside an HTTP 200.
        m_server->enqueue(
            "/graphql",
            ScriptedReply::json(200, parse(R"({"data":{"Quorvant_setActiveCompany":{"companyId":"c2"}}})")));
        m_server->enqueue("/graphql",
                          ScriptedReply::json(200, parse(R"({"errors":[{"message":"Not a member"}]})")));
        GraphqlClient graphql(&m_http, m_server->url("/graphql"), [] { return giveToken(); });

        auto ok = run(m_api->setActiveCompany(&graphql, QStringLiteral("c2")));
        QVERIFY(ok->value);
        // The id travels as a variable and is not pasted into the query text, so it needs no
        // escaping.
        QCOMPARE(
            m_server->requests().first().json(),
            parse(
                R"({"query":"mutation TeacherSetActiveCompany($companyId: String!) { Quorvant_setActiveCompany(companyId: $companyId) { companyId } }","variables":{"companyId":"c2"}})"));

        auto refused = run(m_api->setActiveCompany(&graphql, QStringLiteral("c9")));
        // The status was 200, so the exception can only come from the errors list in the body.
        const auto error = refused->errorAs<GraphqlException>();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Not a member"));
    }

private:
    // Needs a live m_server. The added slash is the case that init() mentions.
    AppConfig config() const
    {
        return AppConfig(QStringLiteral("http://127.0.0.1:1"), m_server->url().toString() + "/", ApiKey);
    }

    // The api keeps a pointer to this manager. Members are destroyed in reverse order, so the
    // manager, declared first, goes last.
    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<SupabaseAuthApi> m_api;
};

QTEST_MAIN(TestAuthApi)
#include "tst_authapi.moc"
