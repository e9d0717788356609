// The demo backend's auth service over loopback: sign-in answers, token claims, refresh rotation, logout,
// the API key and the rate limit.
#include "authservice.h"
#include "demobackend.h"
#include "support/demobackendclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;
using qv::test::HttpAnswer;

namespace {

// Decodes the claims without checking the signature, so it reads a changed or expired token just
// as well; judging a token is left to the backend. Text that does not have three dot-separated
// parts gives an empty object.
QJsonObject claimsOf(const QString &token)
{
    const QList<QString> parts = token.split(u'.');
    if (parts.size() != 3)
        return {};
    // The middle part is base64url text, which uses "-" and "_" in place of "+" and "/". The
    // default decoder alphabet would misread tokens that contain them.
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// Serves as a probe: a request with this query shows whether the backend accepts an access token.
const QString graphqlCompanies =
    QStringLiteral("query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }");

} // namespace

// Each test talks HTTP to a backend of its own. Failure counts, sessions and refresh tokens live
// in that backend, so no test inherits a rate limit or a token from the one before.
class TstDemoAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    // Outlives the backends: only its base URL changes when one is replaced.
    DemoBackendClient m_http;

    // Sends the refresh token with the API key and no access token, so it also works once the
    // access token has expired. It returns the whole answer, because callers need the status as
    // well as the new tokens.
    HttpAnswer refresh(const QString &refreshToken)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), refreshToken}})
                                    .toJson(QJsonDocument::Compact);
        return m_http.post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"), body,
                           {{"apikey", DemoBackendClient::apiKey}});
    }

    // A backend on a free port with these options, in place of the one running, and the client pointed at it.
    bool startBackend(DemoOptions options, QString *error)
    {
        // Port 0 lets the system choose a free port, so test programs running side by side do not
        // collide. It overrides whatever the caller set.
        options.port = 0;
        // The assignment destroys the backend that was running, along with its sessions, so a test
        // can call this again to go on with other options.
        m_backend = std::make_unique<DemoBackend>(options);
        const bool started = m_backend->start(error);
        // Must follow start(): with port 0 the real port is known only once the backend listens.
        // The URL is set even after a failed start, so callers have to check the result.
        m_http.setBaseUrl(m_backend->baseUrl());
        return started;
    }

private slots:
    void init()
    {
        QString error;
        // Ten minutes is far longer than a test runs, so no token expires unasked.
        // accessTokenCarriesTheClaims() counts on the 600.
        QVERIFY2(startBackend({.tokenTtlSeconds = 600, .classSize = 4}, &error), qPrintable(error));
    }

    void cleanup() { m_backend.reset(); }

    // The error code column is left empty for the successful rows, where the test does not read
    // it.
    void signInAnswers_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");

        const QString pw = DemoBackend::demoPassword;
        QTest::newRow("teacher") << "teacher@demo.test" << pw << 200 << "";
        // The account is found whatever the case of the letters in the email.
        QTest::newRow("email in another case") << "Teacher@Demo.Test" << pw << 200 << "";
        QTest::newRow("viewer") << "viewer@demo.test" << pw << 200 << "";
        QTest::newRow("no coaching") << "nocoaching@demo.test" << pw << 200 << "";
        QTest::newRow("wrong password") << "teacher@demo.test"
                                        << "quorvant-demo " << 400 << "invalid_credentials";
        // The same code as for a wrong password, so the answer does not reveal whether an account
        // exists.
        QTest::newRow("unknown email") << "nobody@demo.test" << pw << 400 << "invalid_credentials";
        // The password is right here, so the account's state alone causes the refusal, and it gets
        // a code of its own.
        QTest::newRow("unconfirmed") << "unconfirmed@demo.test" << pw << 400 << "email_not_confirmed";
        // An empty email is a faulty request rather than a failed guess, hence the different code.
        QTest::newRow("empty email") << "" << pw << 400 << "validation_failed";
    }

    void signInAnswers()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, errorCode);

        const HttpAnswer a = m_http.signIn(email, password);
        QCOMPARE(a.status, status);
        if (status == 200) {
            QVERIFY(!a.json().value(QStringLiteral("access_token")).toString().isEmpty());
            QVERIFY(!a.json().value(QStringLiteral("refresh_token")).toString().isEmpty());
            // A JSON number is required: an expiry sent as a string would fail this check.
            QVERIFY(a.json().value(QStringLiteral("expires_at")).isDouble());
        } else {
            // The code is for programs and the text for people, so the code is compared exactly
            // and the text only has to be present.
            QCOMPARE(a.json().value(QStringLiteral("error_code")).toString(), errorCode);
            QVERIFY(!a.json().value(QStringLiteral("msg")).toString().isEmpty());
        }
    }

    void accessTokenCarriesTheClaims()
    {
        // Taken before the sign-in, so the token cannot have been issued earlier than this second.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QJsonObject teacher =
            claimsOf(m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword));
        QCOMPARE(teacher.value(QStringLiteral("email")).toString(), QStringLiteral("teacher@demo.test"));
        QCOMPARE(teacher.value(QStringLiteral("name")).toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(teacher.value(QStringLiteral("company_id")).toString(), QStringLiteral("co-sunrise"));
        QVERIFY(teacher.value(QStringLiteral("permissions")).toArray().contains(QStringLiteral("TLVH")));
        const qint64 exp = qint64(teacher.value(QStringLiteral("exp")).toDouble());
        // The two extra seconds allow for the clock moving on during the request. With before at
        // 1000, a token issued at 1001 expires at 1601, inside 1600 to 1602.
        QVERIFY(exp >= before + 600 && exp <= before + 602);

        const QJsonObject viewer =
            claimsOf(m_http.accessToken(QStringLiteral("viewer@demo.test"), DemoBackend::demoPassword));
        const QJsonArray permissions = viewer.value(QStringLiteral("permissions")).toArray();
        // The teacher's token above does hold TLVH, so the two accounts are told apart by what
        // their tokens carry.
        for (const char *p : {"*", "TTSM", "TLVH"})
            QVERIFY(!permissions.contains(QString::fromLatin1(p)));

        const QJsonObject loner =
            claimsOf(m_http.accessToken(QStringLiteral("nocoaching@demo.test"), DemoBackend::demoPassword));
        // The claim must be absent altogether: contains() would also be true for a null or an
        // empty string.
        QVERIFY(!loner.contains(QStringLiteral("company_id")));
    }

    // A missing key and a wrong one share a status but not a text, so the text column is what
    // separates the rows.
    void apiKeyIsChecked_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "No API key found in request";
        QTest::newRow("wrong") << QByteArray("qv_publishable_other_key") << "Invalid API key";
    }

    void apiKeyIsChecked()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, message);
        // Email and password are correct, so only the key can cause the 401.
        const HttpAnswer a =
            m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword, key);
        QCOMPARE(a.status, 401);
        // This refusal puts its text under "message", where the sign-in refusals use "msg".
        QCOMPARE(a.json().value(QStringLiteral("message")).toString(), message);
    }

    void badBodiesAndGrantsAreRefusedAndTheServerGoesOn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorCode");
        // The text breaks off after the colon, so it does not parse.
        QTest::newRow("malformed JSON")
            << "/auth/v1/token?grant_type=password" << QByteArray("{\"email\":") << "bad_json";
        // Valid JSON, but not an object, which is refused with the same code as text that does not
        // parse.
        QTest::newRow("array body") << "/auth/v1/token?grant_type=password" << QByteArray("[]") << "bad_json";
        // The body parses, so the refusal is about the grant type and not about bad JSON.
        QTest::newRow("unknown grant")
            << "/auth/v1/token?grant_type=magic" << QByteArray("{}") << "unsupported_grant_type";
        // The number must be refused as a wrong type, not turned into the text "5" and tried as a
        // password.
        QTest::newRow("password not a string")
            << "/auth/v1/token?grant_type=password"
            << QByteArray("{\"email\":\"teacher@demo.test\",\"password\":5}") << "validation_failed";
    }

    void badBodiesAndGrantsAreRefusedAndTheServerGoesOn()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorCode);
        // Posted directly, since these rows need bodies and grant types that a regular sign-in
        // does not send.
        const HttpAnswer a = m_http.post(path, body, {{"apikey", DemoBackendClient::apiKey}});
        QCOMPARE(a.status, 400);
        QCOMPARE(a.json().value(QStringLiteral("error_code")).toString(), errorCode);
        // A sign-in on the same backend shows that the bad request neither stopped it nor shut the
        // account out.
        QCOMPARE(m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword).status, 200);
    }

    void repeatedFailuresAreRateLimited()
    {
        // Each of these guesses still gets the plain 400. The limit takes effect with the attempt
        // after the last of them.
        for (int i = 0; i < qv::demo::AuthService::maxFailures; ++i)
            QCOMPARE(m_http.signIn(QStringLiteral("teacher@demo.test"), QStringLiteral("guess")).status, 400);
        // The password is right this time. Were it still accepted, guessing could go on until it
        // hit.
        const HttpAnswer limited =
            m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QCOMPARE(limited.status, 429);
        QCOMPARE(limited.json().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("over_request_rate_limit"));
        // Other accounts are not held up by someone else's guesses.
        QCOMPARE(m_http.signIn(QStringLiteral("viewer@demo.test"), DemoBackend::demoPassword).status, 200);
    }

    // Follows one sign-in through its chain of refresh tokens: r1 is exchanged for r2, r1 is
    // repeated, and r2 is then used itself.
    void refreshTokensRotate()
    {
        const QJsonObject first =
            m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword).json();
        const QString r1 = first.value(QStringLiteral("refresh_token")).toString();

        const HttpAnswer second = refresh(r1);
        QCOMPARE(second.status, 200);
        const QString r2 = second.json().value(QStringLiteral("refresh_token")).toString();
        // The emptiness check matters: a missing field reads as an empty string, which would also
        // differ from r1.
        QVERIFY(!r2.isEmpty() && r2 != r1);
        // A renewal has to yield a working access token too, not only a new refresh token.
        QCOMPARE(
            m_http.graphql(second.json().value(QStringLiteral("access_token")).toString(), graphqlCompanies)
                .status,
            200);

        // Soon after its use, the old token is taken for a client that lost the answer: it gets r2 again.
        const HttpAnswer again = refresh(r1);
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json().value(QStringLiteral("refresh_token")).toString(), r2);
        // A token the backend never issued is refused and has no effect on the chain, as the next
        // line shows.
        QCOMPARE(refresh(QStringLiteral("made-up")).status, 400);
        // r2 still works, so repeating r1 in time did not count as misuse.
        QCOMPARE(refresh(r2).status, 200);
    }

    // Past the reuse interval a used refresh token is refused as already used, and the sign-in it belongs
    // to can no longer be refreshed at all.
    void aReusedRefreshTokenEndsTheSignIn()
    {
        QString error;
        // Replaces the backend from init() with one that grants no time for repeating a used
        // token.
        QVERIFY2(startBackend({.refreshReuseSeconds = 0, .classSize = 4}, &error), qPrintable(error));

        const QString r1 = m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword)
                               .json()
                               .value(QStringLiteral("refresh_token"))
                               .toString();
        const HttpAnswer second = refresh(r1);
        QCOMPARE(second.status, 200);
        const QString r2 = second.json().value(QStringLiteral("refresh_token")).toString();
        // With an interval of zero seconds, the pause makes sure the clock has moved on since r1
        // was used.
        QTest::qWait(5);

        const HttpAnswer reused = refresh(r1);
        QCOMPARE(reused.status, 400);
        QCOMPARE(reused.json().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("refresh_token_already_used"));
        // r2 itself was never used. It is refused because r1 came back late: the backend cannot
        // tell which holder of the chain is the rightful one, so it ends the chain for both.
        const HttpAnswer afterTheft = refresh(r2);
        QCOMPARE(afterTheft.status, 400);
        QCOMPARE(afterTheft.json().value(QStringLiteral("error_code")).toString(),
                 QStringLiteral("refresh_token_already_used"));
        // Another sign-in of the same account is not touched.
        const QString other = m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword)
                                  .json()
                                  .value(QStringLiteral("refresh_token"))
                                  .toString();
        // The refusal is tied to the sign-in and not to the account, so the user can simply sign
        // in again.
        QCOMPARE(refresh(other).status, 200);
    }

    // Logout needs the access token as well as the API key, and it must end both tokens of the
    // sign-in at once.
    void logoutEndsTheSignIn()
    {
        const QJsonObject session =
            m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword).json();
        const QString access = session.value(QStringLiteral("access_token")).toString();
        // With the key alone nothing says which session to end. This failed try leaves the session
        // alive, as the next call with its token succeeds.
        QCOMPARE(m_http.post(QStringLiteral("/auth/v1/logout"), {}, {{"apikey", DemoBackendClient::apiKey}})
                     .status,
                 401);
        QCOMPARE(m_http
                     .post(QStringLiteral("/auth/v1/logout"), {},
                           {{"apikey", DemoBackendClient::apiKey},
                            {"authorization", "Bearer " + access.toLatin1()}})
                     .status,
                 204);

        // The token has most of its 600 seconds left and its signature is good, so the refusal
        // shows that the backend also looks up whether the session was signed out.
        const HttpAnswer after = m_http.graphql(access, graphqlCompanies);
        QCOMPARE(after.errorCode(), QStringLiteral("AUTH_NOT_AUTHENTICATED"));
        // Without this check a client could renew its way back into a session that was ended.
        QCOMPARE(refresh(session.value(QStringLiteral("refresh_token")).toString()).status, 400);
    }

    // Used refresh tokens and signed-out sessions are forgotten once their tokens' lifetime has passed, so
    // the table does not grow with every refresh and sign-out; a live refresh token is kept.
    void usedAndSignedOutTokensAreForgotten()
    {
        QString error;
        // A lifetime of one second lets the test wait for entries to become old enough to forget.
        QVERIFY2(startBackend({.tokenTtlSeconds = 1, .classSize = 4}, &error), qPrintable(error));
        // Later counts are compared with this one, so the test does not depend on a new backend
        // starting at zero.
        const qsizetype before = m_backend->auth().keptTokenCount();

        const QString used = m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword)
                                 .json()
                                 .value(QStringLiteral("refresh_token"))
                                 .toString();
        const HttpAnswer renewed = refresh(used);
        QCOMPARE(renewed.status, 200);
        const QString live = renewed.json().value(QStringLiteral("refresh_token")).toString();
        // A second account is used, so that signing it out leaves the teacher's chain untouched.
        const QJsonObject signedOut =
            m_http.signIn(QStringLiteral("viewer@demo.test"), DemoBackend::demoPassword).json();
        QCOMPARE(
            m_http
                .post(QStringLiteral("/auth/v1/logout"), {},
                      {{"apikey", DemoBackendClient::apiKey},
                       {"authorization",
                        "Bearer " + signedOut.value(QStringLiteral("access_token")).toString().toLatin1()}})
                .status,
            204);
        // The tokens are "used", "live" and the viewer's, and the session is the viewer's
        // signed-out one.
        QCOMPARE(m_backend->auth().keptTokenCount(), before + 4); // three refresh tokens, one session

        // More than twice the one-second lifetime, so rounding to whole seconds cannot leave an
        // entry just short of its end.
        QTest::qWait(2100);
        const HttpAnswer again = refresh(live); // issues a token, and prunes first
        // "live" is older than the access token lifetime too, but it was not used yet, so pruning
        // had to spare it.
        QCOMPARE(again.status, 200);
        // From four, pruning takes "used", the viewer's token and the signed-out session, which
        // leaves "live". Issuing its successor makes two.
        QCOMPARE(m_backend->auth().keptTokenCount(), before + 2); // the one just used and the new one
        // Forgetting a token must not make it valid again: it is refused just as a made-up one is.
        QCOMPARE(refresh(used).status, 400);
        QCOMPARE(refresh(signedOut.value(QStringLiteral("refresh_token")).toString()).status, 400);
        // "used" belongs to this same chain. As it was forgotten, presenting it just now did not
        // count as reuse, and the chain still renews.
        QCOMPARE(refresh(again.json().value(QStringLiteral("refresh_token")).toString()).status, 200);
    }

    // A switch is stored by the backend, but a client sees it in its claims only after a refresh.
    void switchingCoachingShowsInTheNextToken()
    {
        const QJsonObject session =
            m_http.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword).json();
        const QString access = session.value(QStringLiteral("access_token")).toString();
        // The teacher may not enter this company. The refusal must leave the session usable for
        // the permitted switch that follows.
        const HttpAnswer refused =
            m_http.graphql(access,
                           QStringLiteral("mutation TeacherSetActiveCompany($companyId: String!) { "
                                          "Quorvant_setActiveCompany(companyId: $companyId) { companyId } }"),
                           {{QStringLiteral("companyId"), QStringLiteral("co-oldtown")}});
        QCOMPARE(refused.errorCode(), QStringLiteral("FORBIDDEN"));
        const HttpAnswer switched =
            m_http.graphql(access,
                           QStringLiteral("mutation TeacherSetActiveCompany($companyId: String!) { "
                                          "Quorvant_setActiveCompany(companyId: $companyId) { companyId } }"),
                           {{QStringLiteral("companyId"), QStringLiteral("co-lakeside")}});
        QCOMPARE(switched.status, 200);
        // An issued token is fixed text and cannot follow the switch, so code that reads the
        // company from it has to refresh first.
        QCOMPARE(claimsOf(access).value(QStringLiteral("company_id")).toString(),
                 QStringLiteral("co-sunrise"));
        // This refresh token dates from before the switch, so the company in the new claims must
        // be looked up at renewal and not copied from the time of sign-in.
        const HttpAnswer renewed = refresh(session.value(QStringLiteral("refresh_token")).toString());
        QCOMPARE(claimsOf(renewed.json().value(QStringLiteral("access_token")).toString())
                     .value(QStringLiteral("company_id"))
                     .toString(),
                 QStringLiteral("co-lakeside"));
    }

    void forgedAndExpiredTokensAreRefused()
    {
        const QString access =
            m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QStringList parts = access.split(u'.');
        QCOMPARE(parts.size(), 3);
        QJsonObject claims = claimsOf(access);
        // The teacher is allowed to switch to this company, so a refusal cannot be put down to
        // missing membership.
        claims.insert(QStringLiteral("company_id"), QStringLiteral("co-lakeside"));
        // Encoded the way a JWT part is, base64url without padding, and joined with the old
        // signature. The token stays well formed, and only the signature no longer fits the
        // claims.
        parts[1] = QString::fromLatin1(
            QJsonDocument(claims)
                .toJson(QJsonDocument::Compact)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QCOMPARE(m_http.graphql(parts.join(u'.'), graphqlCompanies).errorCode(),
                 QStringLiteral("AUTH_NOT_AUTHENTICATED"));
        // Text without the three parts gets the same code as a bad signature, so clients handle
        // both alike.
        QCOMPARE(m_http.graphql(QStringLiteral("abc"), graphqlCompanies).errorCode(),
                 QStringLiteral("AUTH_NOT_AUTHENTICATED"));

        // A backend whose tokens live one second.
        QString error;
        // Takes the place of the backend used above, so the token is requested anew below.
        QVERIFY2(startBackend({.tokenTtlSeconds = 1, .classSize = 2}, &error), qPrintable(error));
        const QString shortLived =
            m_http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        // The macro repeats the request until the code matches or four seconds pass. Early tries
        // may still be accepted, so expiry is awaited instead of assumed at a fixed moment.
        QTRY_COMPARE_WITH_TIMEOUT(m_http.graphql(shortLived, graphqlCompanies).errorCode(),
                                  QStringLiteral("AUTH_NOT_AUTHENTICATED"), 4000);
    }
};

// Runs on a QCoreApplication, so the test needs no display, while the event loop that the network
// code depends on is there.
QTEST_GUILESS_MAIN(TstDemoAuth)
#include "tst_demoauth.moc"
