/*
 * Drives sign-ins from the model through the session controller and the HTTP client to a scripted
 * server, then looks at the error text, the busy flag, the session and the hold. init() builds
 * that chain anew for each test and cleanup() takes it down. A test that expects an answer scripts
 * the token path's reply before calling signIn(), then runs the event loop until busy() falls,
 * because the reply arrives asynchronously.
 */
#include "auth/sessioncontroller.h"
#include "auth/supabaseauthapi.h"
#include "core/appconfig.h"
#include "features/login/loginmodel.h"
#include "features/login/signinholds.h"
#include "support/memorykeyvaluestore.h"
#include "support/scriptedhttpserver.h"
#include "support/testjwt.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

const QString TokenPath = QStringLiteral("/auth/v1/token");
const QString LogoutPath = QStringLiteral("/auth/v1/logout");

// The auth service's answer to a sign-in, for an account in the coaching (or in none when empty).
ScriptedReply grantFor(const QString &companyId)
{
    QJsonObject claims{{"sub", "u1"}, {"email", "asha@example.com"}};
    // Leaving the claim out, and not sending it empty, gives a session whose hasCompany() is
    // false.
    if (!companyId.isEmpty())
        claims.insert("company_id", companyId);
    // expires_at is in seconds since the epoch, an hour ahead, so the new session does not start
    // out expired.
    return ScriptedReply::json(200, {{"access_token", makeJwt(claims)},
                                     {"refresh_token", "refresh-1"},
                                     {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600}});
}

} // namespace

// The sign-in screen's model with its services handed in: a session controller over the real auth client
// against a scripted auth service on loopback, and the sign-in holds.
class TestLoginModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    QNetworkAccessManager m_http;
    std::unique_ptr<SupabaseAuthApi> m_auth;
    // Not rebuilt by init(), so whatever one test's session leaves here is still present in the
    // next.
    MemoryKeyValueStore m_store;
    std::unique_ptr<SessionController> m_session;
    std::unique_ptr<SignInHolds> m_holds;
    std::unique_ptr<LoginModel> m_login;

private slots:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(m_server->listen());
        m_server->setReply(LogoutPath, ScriptedReply::raw(204, {}, {}));
        const AppConfig config(m_server->url().toString(), m_server->url().toString(), QStringLiteral("key"));
        m_auth = std::make_unique<SupabaseAuthApi>(&m_http, config, 2s, 2s);
        m_session = std::make_unique<SessionController>(m_auth.get(), &m_store, std::nullopt);
        m_holds = std::make_unique<SignInHolds>();
        m_login = std::make_unique<LoginModel>();
        m_login->setSession(m_session.get());
        m_login->setSignInHolds(m_holds.get());
    }
    void cleanup()
    {
        // Reverse order of init(): the model was given raw pointers to the session and the holds,
        // and the session one to the auth client, so each user goes before what it uses.
        m_login.reset();
        m_holds.reset();
        m_session.reset();
        m_auth.reset();
        m_server.reset();
    }

    void anEmptyFieldAsksForBothAndSendsNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("no email") << "" << "secret";
        // Spaces alone count as empty, so the email cannot be checked by its raw length.
        QTest::newRow("only spaces for the email") << "   " << "secret";
        QTest::newRow("no password") << "asha@example.com" << "";
    }
    void anEmptyFieldAsksForBothAndSendsNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        m_login->signIn(email, password);
        QCOMPARE(m_login->error(), QStringLiteral("Enter your email and password."));
        QVERIFY(!m_login->busy());
        // The wait has to run out: 100 ms without a token request shows that nothing was sent.
        QVERIFY(!m_server->waitForRequests(1, TokenPath, 100));
    }

    void anAccountInACoachingSignsIn()
    {
        m_server->setReply(TokenPath, grantFor(QStringLiteral("c1")));
        m_login->signIn(QStringLiteral("asha@example.com"), QStringLiteral("secret"));
        // Already busy when signIn() returns, so the wait below sees a real finish and not a
        // sign-in that never began.
        QVERIFY(m_login->busy());
        QTRY_VERIFY(!m_login->busy());
        QVERIFY(m_login->error().isEmpty());
        QCOMPARE(m_session->session()->companyId(), std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(m_server->requests(TokenPath).first().json().value("password").toString(),
                 QStringLiteral("secret"));
        QVERIFY(!m_holds->held());
    }

    // The session without a coaching exists for a moment, and only while the routes are held from it.
    void anAccountWithoutACoachingIsSignedOutAgainUnderAHold()
    {
        QList<bool> heldWhileCoachingLess;
        // Sender and receiver share a thread, so the lambda runs inside the signal and reads the
        // hold at the very moment the session changes.
        connect(m_session.get(), &SessionController::sessionChanged, this, [&] {
            if (m_session->session() && !m_session->session()->hasCompany())
                heldWhileCoachingLess.append(m_holds->held());
        });
        QSignalSpy holdChanges(m_holds.get(), &SignInHolds::changed);
        m_server->setReply(TokenPath, grantFor(QString()));

        m_login->signIn(QStringLiteral("asha@example.com"), QStringLiteral("secret"));
        QTRY_VERIFY(!m_login->busy());
        QCOMPARE(m_login->error(),
                 QStringLiteral("This account is not part of a coaching yet. Open the Quorvant web admin to set it up."));
        QVERIFY(!m_session->signedIn());
        // One entry, and it is true: the session without a company was announced once, with the
        // hold already taken.
        QCOMPARE(heldWhileCoachingLess, QList<bool>{true});
        QVERIFY(!m_holds->held());
        // One change for taking the hold and one for releasing it.
        QCOMPARE(holdChanges.size(), 2);
    }

    void aRefusedSignInSaysWhy()
    {
        m_server->setReply(TokenPath, ScriptedReply::json(400, {{"error_code", "invalid_credentials"}}));
        m_login->signIn(QStringLiteral("asha@example.com"), QStringLiteral("wrong"));
        QTRY_VERIFY(!m_login->busy());
        QCOMPARE(m_login->error(), QStringLiteral("Wrong email or password."));
        QVERIFY(!m_session->signedIn());
        QVERIFY(!m_holds->held());
    }

    void withoutASessionControllerNothingIsSent()
    {
        // The server keeps listening after the session is detached, so a stray request would still
        // be noticed.
        m_login->setSession(nullptr);
        m_login->signIn(QStringLiteral("asha@example.com"), QStringLiteral("secret"));
        QVERIFY(!m_login->busy());
        QVERIFY(!m_server->waitForRequests(1, TokenPath, 100));
    }
};

QTEST_MAIN(TestLoginModel)
#include "tst_loginmodel.moc"
