/*
 * Checks what happens when a user picks another coaching: its id goes to the server in a GraphQL
 * call, and the session then fetches a token issued for it. If the server refuses, the session
 * stays as it was and the reason appears as a toast. The requests travel over a real local
 * connection, so the tests wait in the event loop for the outcome. init() builds and links all the
 * services anew for each test, and cleanup() takes them down in an order that leaves no dangling
 * pointer.
 */
#include "api/graphqlclient.h"
#include "auth/company.h"
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "core/appconfig.h"
#include "core/localclock.h"
#include "features/home/coachingchoicemodel.h"
#include "support/memorykeyvaluestore.h"
#include "support/recordingdialoghost.h"
#include "support/scriptedhttpserver.h"
#include "support/testjwt.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString TokenPath = QStringLiteral("/auth/v1/token");

// The company_id claim is what companyIdText() reports in the tests, so it tells the first token
// from the renewed one.
QString tokenIn(const QString &companyId)
{
    return makeJwt({{"sub", "u1"}, {"email", "asha@example.com"}, {"company_id", companyId}});
}

QVariantList coachings()
{
    return {QVariant::fromValue(Company{.companyId = "c1", .name = "North", .roleName = "Tutor"}),
            QVariant::fromValue(Company{.companyId = "c2", .name = "South", .roleName = "Tutor"})};
}

} // namespace

// The settings dialog's coaching switch with its services handed in: a session controller over the real
// auth and GraphQL clients against a scripted backend on loopback, and dialogs with a recording host.
class TestCoachingChoiceModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    QNetworkAccessManager m_http;
    std::unique_ptr<SupabaseAuthApi> m_auth;
    std::unique_ptr<GraphqlClient> m_graphql;
    // Not rebuilt in init(), so its contents last from one test to the next. Each session starts
    // from the signed-in value it is handed.
    MemoryKeyValueStore m_store;
    std::unique_ptr<SessionController> m_session;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<RecordingDialogHost> m_host;
    std::unique_ptr<CoachingChoiceModel> m_choice;

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
        const AppConfig config(m_server->url().toString(), m_server->url().toString(), QStringLiteral("key"));
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config, 2s, 2s);
        // The token is good for another hour, so a request to the token path can only come from a
        // switch and not from an expired session.
        const AuthSession signedIn =
            AuthSession::fromTokens(tokenIn("c1"), QStringLiteral("refresh-1"), LocalClock::now().addSecs(3600));
        // Session and GraphQL client need each other. The client does not exist yet, so the
        // session gets a function that looks it up when it is called.
        m_session = std::make_unique<SessionController>(m_auth.get(), &m_store, signedIn,
                                                        [this] { return m_graphql.get(); });
        SessionController *session = m_session.get();
        // The client asks the session for a token through this function, so a renewed token is
        // picked up without rebuilding the client.
        m_graphql = std::make_unique<GraphqlClient>(&m_http, config.graphqlUri(),
                                                    [session] { return session->validToken(); });
        m_dialogs = std::make_unique<Dialogs>();
        m_host = std::make_unique<RecordingDialogHost>(m_dialogs.get());
        m_choice = std::make_unique<CoachingChoiceModel>();
        m_choice->setSession(m_session.get());
        m_choice->setDialogs(m_dialogs.get());
        m_choice->setCompanies(coachings());
        m_choice->setCompanyId(QStringLiteral("c1"));
    }
    // Users go before what they use: the choice points at the session and the dialogs, and the
    // client's token function holds a bare pointer to the session. Leaving this to init() would
    // replace the server and the auth service under a session that still refers to them.
    void cleanup()
    {
        m_choice.reset();
        m_host.reset();
        m_dialogs.reset();
        m_graphql.reset();
        m_session.reset();
        m_auth.reset();
        m_server.reset();
    }

    void aSwitchSetsTheCoachingAndRenewsTheSession()
    {
        // An empty data object is enough, as a reply without errors counts as success.
        m_server->setReply("/graphql", ScriptedReply::json(200, {{"data", QJsonObject{}}}));
        m_server->setReply(TokenPath, ScriptedReply::json(200, {{"access_token", tokenIn("c2")},
                                                                {"refresh_token", "refresh-2"},
                                                                {"expires_at",
                                                                 QDateTime::currentSecsSinceEpoch() + 3600}}));
        QSignalSpy switching(m_choice.get(), &CoachingChoiceModel::switchingChanged);
        m_choice->choose(QStringLiteral("c2"));
        // The replies can arrive only once the event loop runs, so the switch must still be under
        // way here. QTRY_VERIFY then runs the loop until it is over.
        QVERIFY(m_choice->switching());
        QTRY_VERIFY(!m_choice->switching());
        // One signal for the start of the switch and one for its end.
        QCOMPARE(switching.size(), 2);
        const QJsonObject sent = m_server->requests("/graphql").first().json();
        QCOMPARE(sent.value("variables").toObject().value("companyId").toString(), QStringLiteral("c2"));
        QCOMPARE(m_session->sessionOrEmpty().companyIdText(), QStringLiteral("c2"));
        QVERIFY(m_host->toasts.isEmpty());
    }

    void aRefusedSwitchToastsWhyThroughTheDialogsHandedIn()
    {
        // GraphQL reports a refusal inside a reply with status 200, so it is the errors list that
        // must stop the switch.
        m_server->setReply("/graphql", ScriptedReply::json(200, QJsonDocument::fromJson(
                                                                    R"({"errors": [{"message": "Not a member"}]})")
                                                                    .object()));
        m_choice->choose(QStringLiteral("c2"));
        QTRY_VERIFY(!m_choice->switching());
        QCOMPARE(m_host->toasts, QStringList{"Not a member"});
        // No new token was asked for after the refusal, and the session stays with c1.
        QCOMPARE(m_server->count(TokenPath), 0);
        QCOMPARE(m_session->sessionOrEmpty().companyIdText(), QStringLiteral("c1"));
    }

    void noSwitchIsSent_data()
    {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<bool>("withSession");
        QTest::newRow("the current coaching") << "c1" << true;
        QTest::newRow("none chosen") << "" << true;
        QTest::newRow("no session controller handed in") << "c2" << false;
    }
    void noSwitchIsSent()
    {
        QFETCH(QString, companyId);
        QFETCH(bool, withSession);
        if (!withSession)
            m_choice->setSession(nullptr);
        m_choice->choose(companyId);
        QVERIFY(!m_choice->switching());
        // A request would leave only after choose() has returned, so a short wait has to pass
        // without one.
        QVERIFY(!m_server->waitForRequests(1, {}, 100));
    }
};

QTEST_MAIN(TestCoachingChoiceModel)
#include "tst_coachingchoicemodel.moc"
