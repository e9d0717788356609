/*
 * Drives a session controller and a GraphQL client against a scripted HTTP server and an in-memory
 * store, covering sign-in, token renewal, sign-out and the switch of company. Each test builds its
 * pair with makeController, scripts the server's replies, runs a task, then checks the requests
 * received, the writes to the store and the session held. The two objects refer to each other: the
 * client asks the controller for a valid token before a query, and the controller reaches the
 * client through a callback. What must not happen is proved by counting requests and writes.
 */
#include "api/graphqlclient.h"
#include "api/graphqlexception.h"
#include "api/messageof.h"
#include "core/networkexception.h"
#include "core/appconfig.h"
#include "core/localclock.h"
#include "auth/authexception.h"
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "store/keyvaluestore.h"
#include "support/manualclock.h"
#include "support/memorykeyvaluestore.h"
#include "support/scriptedhttpserver.h"
#include "support/taskoutcome.h"
#include "support/testjwt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString TokenPath = QStringLiteral("/auth/v1/token");
const QString LogoutPath = QStringLiteral("/auth/v1/logout");

// The name becomes the sub claim, so tokens of different names differ. Tests call this again with
// the same name to get the text to compare with, which works only while equal claims give an equal
// token.
QString token(const QString &name, const QString &companyId = QStringLiteral("c1"))
{
    return makeJwt({{"sub", name}, {"email", "asha@example.com"}, {"company_id", companyId}});
}

// A token answer of the auth service, valid for an hour.
ScriptedReply grant(const QString &accessToken, const QString &refreshToken)
{
    // The expiry is an absolute time in seconds, an hour ahead of the system clock, so a session
    // made from this grant is far from the point of renewal.
    return ScriptedReply::json(200, {{"access_token", accessToken},
                                     {"refresh_token", refreshToken},
                                     {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600}});
}

// The expiry counts from LocalClock, so a test that holds time with a ManualClock has to create
// that clock before calling this.
AuthSession sessionExpiringIn(int seconds)
{
    return AuthSession::fromTokens(token("old"), QStringLiteral("refresh-old"), LocalClock::now().addSecs(seconds));
}

// What a task that completes with an optional token gave.
using Given = std::optional<std::optional<QString>>;

} // namespace

class TestSessionController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        // The server must be listening before its address is read for the configuration below.
        QVERIFY(m_server->listen());
        m_server->setReply(LogoutPath, ScriptedReply::raw(204, {}, {}));
        // By default a query succeeds, so tests that are only about tokens need not script this
        // path.
        m_server->setReply("/graphql", ScriptedReply::json(200, {{"data", QJsonObject{{"ok", true}}}}));
        m_store = std::make_unique<MemoryKeyValueStore>();
        const AppConfig config(m_server->url().toString(), m_server->url().toString(), QStringLiteral("key"));
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config, 2s, 2s);
    }

    // Users go before what they use: the client's token callback holds a plain pointer to the
    // controller, which was itself given plain pointers to the auth service and the store.
    void cleanup()
    {
        m_graphql.reset();
        m_controller.reset();
        m_auth.reset();
        m_store.reset();
        m_server.reset();
    }

    void signInStoresTheSession()
    {
        makeController(std::nullopt);
        // The spy is attached after the controller is made, so the single change counted below is
        // the one from signing in.
        QSignalSpy changed(m_controller.get(), &SessionController::sessionChanged);
        m_server->setReply(TokenPath, grant(token("new"), "refresh-new"));
        auto outcome = run(m_controller->signIn("asha@example.com", "pw"));
        QVERIFY(outcome->value);
        QVERIFY(m_controller->signedIn());
        QCOMPARE(m_controller->session()->accessToken(), token("new"));
        QCOMPARE(changed.size(), 1);
        const auto stored = m_store->value(KeyValueStore::sessionKey());
        QVERIFY(stored);
        // Compared as JSON objects, so key order and spacing in the stored text do not matter.
        QCOMPARE(QJsonDocument::fromJson(stored->toUtf8()).object(), m_controller->session()->toJson());
    }

    void refusedSignInChangesNothing()
    {
        makeController(std::nullopt);
        m_server->setReply(TokenPath, ScriptedReply::json(400, {{"error_code", "invalid_credentials"}}));
        auto outcome = run(m_controller->signIn("asha@example.com", "bad"));
        const auto error = outcome->errorAs<AuthException>();
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Wrong email or password."));
        QVERIFY(!m_controller->signedIn());
        // Deletions are recorded as writes too, so an empty list means the refusal neither stored
        // nor cleared anything.
        QVERIFY(m_store->writes().isEmpty());
    }

    void tokenRenewedOnlyNearExpiry_data()
    {
        QTest::addColumn<int>("expiresIn");
        QTest::addColumn<int>("secondsLater"); // the clock moved on before the token is asked for
        QTest::addColumn<bool>("renewed");
        // The limit lies between 59 and 61 seconds of remaining life. The last row starts on the
        // keeping side and ends at 61 - 2 = 59, which shows that the time left is worked out when
        // the token is asked for, not when the session is made.
        QTest::newRow("61 s") << 61 << 0 << false;
        QTest::newRow("59 s") << 59 << 0 << true;
        QTest::newRow("61 s, 2 s later") << 61 << 2 << true;
    }

    void tokenRenewedOnlyNearExpiry()
    {
        QFETCH(int, expiresIn);
        QFETCH(int, secondsLater);
        QFETCH(bool, renewed);
        // Time stands still while the request is under way, however slow the machine is.
        ManualClock clock(QDateTime::currentMSecsSinceEpoch());
        makeController(sessionExpiringIn(expiresIn));
        clock.advance(secondsLater * 1000);
        m_server->setReply(TokenPath, grant(token("new"), "refresh-new"));
        auto outcome = run(m_controller->validToken());
        // The outer optional says that the task completed, the inner one is the token it gave.
        QCOMPARE(outcome->value, Given(renewed ? token("new") : token("old")));
        QCOMPARE(m_server->count(TokenPath), renewed ? 1 : 0);
    }

    void tenQueriesNearExpiryShareOneRefresh()
    {
        makeController(sessionExpiringIn(30));
        // The refresh answers late, so all ten queries are waiting for it.
        m_server->setReply(TokenPath, grant(token("new"), "refresh-new").delayed(100));
        // All ten tasks are started before the first is waited for; running them one after another
        // would let the first renew the token for the rest and prove nothing about sharing.
        QList<std::shared_ptr<TaskOutcome<QJsonObject>>> queries;
        for (int i = 0; i < 10; ++i)
            queries << start(m_graphql->query(QStringLiteral("query { q%1 }").arg(i)));
        for (const auto &q : queries) {
            QVERIFY(finish(q));
            QVERIFY(q->value);
        }
        QCOMPARE(m_server->count(TokenPath), 1);
        // The refresh token can be replaced by each grant, so the one request has to carry the
        // token held before the renewal.
        QCOMPARE(m_server->requests(TokenPath).first().json().value("refresh_token").toString(),
                 QStringLiteral("refresh-old"));
        const auto sent = m_server->requests("/graphql");
        QCOMPARE(sent.size(), 10);
        // None of the queries may have slipped out with the old token while the refresh was under
        // way.
        for (const auto &request : sent)
            QCOMPARE(request.header("authorization"), "Bearer " + token("new").toUtf8());
        QCOMPARE(m_controller->session()->refreshToken(), QStringLiteral("refresh-new"));
        QCOMPARE(m_store->writes().size(), 1);
    }

    void refusedRefreshSignsOutLocally()
    {
        makeController(sessionExpiringIn(10));
        m_server->setReply(TokenPath, ScriptedReply::json(400, {{"error_code", "refresh_token_not_found"}}));
        auto query = run(m_graphql->query(QStringLiteral("query { x }")));
        // The request still goes out, unauthorised, while the program is already signed out.
        QVERIFY(query->value);
        QVERIFY(!m_server->requests("/graphql").first().hasHeader("authorization"));
        QVERIFY(!m_controller->signedIn());
        // The store notes each write as a key with an optional value; an empty value is a
        // deletion.
        QCOMPARE(m_store->writes().last().second, std::optional<QString>());
        // A logout would have been sent before this later request.
        QVERIFY(laterRequestArrives());
        QCOMPARE(m_server->count(LogoutPath), 0);
    }

    void failedRefreshKeepsTheSession_data()
    {
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("502") << false;
        QTest::newRow("time-out") << true;
    }

    void failedRefreshKeepsTheSession()
    {
        QFETCH(bool, timesOut);
        // The token request's time-out is waited for once; any answer of a loaded machine comes well within it.
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config(), timesOut ? 1s : 10s, 10s);
        // Made only now, because the controller keeps the pointer it is given and m_auth has just
        // been replaced.
        makeController(sessionExpiringIn(10));
        // A copy, so the comparison below is with the session as it was before the failure.
        const AuthSession before = *m_controller->session();
        m_server->setReply(TokenPath,
                           timesOut ? ScriptedReply::silent() : ScriptedReply::raw(502, "<html/>"));

        auto first = run(m_controller->validToken());
        // Unlike a refusal with status 400, a 502 or silence says nothing about the refresh token,
        // so the caller gets an error and the session stays.
        QVERIFY(first->errorAs<NetworkException>());
        QVERIFY(m_controller->signedIn());
        QCOMPARE(*m_controller->session(), before);
        QVERIFY(m_store->writes().isEmpty());

        // The next request tries again.
        m_server->setReply(TokenPath, grant(token("new"), "refresh-new"));
        auto second = run(m_controller->validToken());
        QCOMPARE(second->value, Given(token("new")));
        // One request for each call: the failed call did not retry by itself.
        QCOMPARE(m_server->count(TokenPath), 2);
    }

    void signOutDuringRefreshStaysSignedOut()
    {
        makeController(sessionExpiringIn(10));
        m_server->setReply(TokenPath, grant(token("new"), "refresh-new").held());
        auto waiting = start(m_controller->validToken());
        // Signing out must come while the refresh is in flight, so wait until the server has the
        // request, whose answer it holds back.
        QVERIFY(m_server->waitForRequests(1, TokenPath));

        auto signOut = run(m_controller->signOut());
        QVERIFY(signOut->value);
        QVERIFY(!m_controller->signedIn());

        m_server->releaseHeld();
        QVERIFY(finish(waiting));
        QVERIFY2(!waiting->error, qPrintable(messageOf(waiting->error)));
        // std::in_place gives a filled outer optional around an empty inner one: the task
        // completed, but with no token. A plain Given() would mean that it gave no result.
        QCOMPARE(waiting->value, Given(std::in_place));
        QVERIFY(!m_controller->signedIn());
        QCOMPARE(m_store->value(KeyValueStore::sessionKey()), std::optional<QString>());
        // The single write is the deletion by signing out; the grant that came late was not
        // stored.
        QCOMPARE(m_store->writes().size(), 1);

        // A refresh asked for afterwards makes no request.
        auto later = run(m_controller->refresh());
        QVERIFY(later->value);
        QVERIFY(!*later->value);
        QCOMPARE(m_server->count(TokenPath), 1);
    }

    void signOutSendsLogoutWithoutWaiting_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("never answers") << true;
        QTest::newRow("unreachable") << false;
    }

    void signOutSendsLogoutWithoutWaiting()
    {
        QFETCH(bool, reachable);
        // The fixed ten seconds: signing out must not wait for any of them.
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config());
        makeController(sessionExpiringIn(3600));
        m_server->setReply(LogoutPath, ScriptedReply::silent());
        // The server goes only after its address has been read for the configuration and the
        // client, so the logout is sent to a port where it no longer listens.
        if (!reachable)
            m_server.reset();

        auto outcome = start(m_controller->signOut());
        // Checked before finish is called: the session is already gone when signOut first hands
        // back control.
        QVERIFY(!m_controller->signedIn());
        QVERIFY(finish(outcome, 1000));
        QVERIFY(outcome->value);
        QCOMPARE(m_store->writes().size(), 1);
        if (reachable) {
            QVERIFY(m_server->waitForRequests(1, LogoutPath));
            // The logout carries the old access token although the controller has by then
            // forgotten the session.
            QCOMPARE(m_server->requests(LogoutPath).first().header("authorization"),
                     "Bearer " + token("old").toUtf8());
        }
    }

    void signOutWhenSignedOutOnlyDeletes()
    {
        makeController(std::nullopt);
        auto outcome = run(m_controller->signOut());
        QVERIFY(outcome->value);
        // The deletion is written even with no session held.
        QCOMPARE(m_store->writes().size(), 1);
        // A logout would have been sent before this later request.
        QVERIFY(laterRequestArrives());
        // The one request is the later query itself.
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->count(LogoutPath), 0);
    }

    void switchCompanyRefreshesIntoTheNewCoaching()
    {
        // With an hour left the token is not due for renewal, so the refresh seen below comes from
        // the switch alone.
        makeController(sessionExpiringIn(3600));
        m_server->setReply("/graphql", ScriptedReply::json(
                                           200, {{"data", QJsonObject{{"Quorvant_setActiveCompany",
                                                                       QJsonObject{{"companyId", "c2"}}}}}}));
        m_server->setReply(TokenPath, grant(token("switched", "c2"), "refresh-2"));
        auto outcome = run(m_controller->switchCompany(QStringLiteral("c2")));
        QVERIFY(outcome->value);

        const auto requests = m_server->requests();
        // The order matters: the mutation changes the company on the server, and only a token
        // issued after that can carry the new one.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].path(), QStringLiteral("/graphql"));
        QVERIFY(requests[0].json().value("query").toString().startsWith("mutation TeacherSetActiveCompany("));
        QCOMPARE(requests[0].json().value("variables").toObject().value("companyId").toString(), "c2");
        QCOMPARE(requests[1].target, QByteArray("/auth/v1/token?grant_type=refresh_token"));
        // The grant names the company nowhere but in the claims of its access token, so c2 is read
        // from there.
        QCOMPARE(m_controller->session()->companyId(), std::optional<QString>("c2"));
    }

    void failedSwitchRefreshesNothing()
    {
        makeController(sessionExpiringIn(3600));
        // GraphQL reports this failure in the body of a 200 answer, so the status alone does not
        // reveal it.
        m_server->setReply(
            "/graphql",
            ScriptedReply::json(200, {{"errors", QJsonArray{QJsonObject{{"message", "Not a member"}}}}}));
        auto outcome = run(m_controller->switchCompany(QStringLiteral("c9")));
        QVERIFY(outcome->errorAs<GraphqlException>());
        QCOMPARE(m_server->count(TokenPath), 0);
        QCOMPARE(m_controller->session()->companyId(), std::optional<QString>("c1"));
    }

private:
    // A query sent now, through the same network manager, reaches the server and is answered.
    bool laterRequestArrives()
    {
        // Counted as a difference, since the test may have sent queries before.
        const int before = m_server->count("/graphql");
        auto later = run(m_graphql->query(QStringLiteral("query { later }")));
        return later->value.has_value() && m_server->count("/graphql") == before + 1;
    }

    AppConfig config() const
    {
        return AppConfig(m_server->url().toString(), m_server->url().toString(), QStringLiteral("key"));
    }

    // Needs m_auth, m_store and m_server in place. The first callback reads m_graphql when it is
    // called, not now, because the client does not exist until the end of this method.
    void makeController(std::optional<AuthSession> initial)
    {
        m_controller = std::make_unique<SessionController>(m_auth.get(), m_store.get(), std::move(initial),
                                                           [this] { return m_graphql.get(); });
        SessionController *controller = m_controller.get();
        m_graphql = std::make_unique<GraphqlClient>(&m_http, m_server->url("/graphql"),
                                                    [controller] { return controller->validToken(); });
    }

    // Shared by the auth service and the client. Declared first, so it is destroyed last, and kept
    // from one test to the next.
    QNetworkAccessManager m_http;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<MemoryKeyValueStore> m_store;
    std::unique_ptr<SupabaseAuthApi> m_auth;
    std::unique_ptr<SessionController> m_controller;
    std::unique_ptr<GraphqlClient> m_graphql;
};

QTEST_MAIN(TestSessionController)
#include "tst_sessioncontroller.moc"
