// The demo backend's auth service against the official auth client (auth-js under Node): every demo sign-in
// goes the whole way (sign in, read the user, refresh, sign out), and each refusal is the error that the
// client knows, with its kind, status, code and message. The same refusals through our own auth client
// still give the program's messages.
#include "auth/authexception.h"
#include "auth/supabaseauthapi.h"
#include "authservice.h"
#include "core/appconfig.h"
#include "demobackend.h"
#include "nodepeer.h"
#include "support/demobackendclient.h"
#include "support/taskoutcome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtTest>
#include <memory>

using namespace qv;
using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;
using qv::test::runNodePeer;

namespace {

QJsonObject at(const QJsonObject &o, const QString &path)
{
    QJsonObject out = o;
    for (const auto &key : path.split(u'.'))
        out = out.value(key).toObject();
    return out;
}

} // namespace

class TstAuthPeer : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;

    // The official client's account of one command against the demo's auth service.
    QJsonObject official(const QStringList &arguments)
    {
        QString error;
        const QJsonValue out =
            runNodePeer(QStringLiteral("auth-peer.cjs"),
                        QStringList{m_backend->baseUrl().toString() + QStringLiteral("/auth/v1"),
                                    QString::fromLatin1(DemoBackendClient::apiKey)} +
                            arguments,
                        &error);
        if (!out.isObject())
            qWarning().noquote() << error;
        return out.toObject();
    }

private slots:
    void init()
    {
        DemoOptions options;
        options.port = 0;
        options.classSize = 4;
        m_backend = std::make_unique<DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
    }

    void cleanup() { m_backend.reset(); }

    void eachDemoSignInGoesTheWholeWay_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("teacher") << "teacher@demo.test"
                                 << "Asha Rao";
        QTest::newRow("viewer") << "viewer@demo.test"
                                << "Vikram Menon";
        QTest::newRow("no coaching") << "nocoaching@demo.test"
                                     << "Neha Joshi";
    }

    void eachDemoSignInGoesTheWholeWay()
    {
        QFETCH(QString, email);
        QFETCH(QString, fullName);
        const QJsonObject out = official({QStringLiteral("round"), email, DemoBackend::demoPassword});
        QVERIFY(!out.isEmpty());
        const auto noError = [&out](const QString &step) {
            return out.value(step).toObject().value(QStringLiteral("error")).isNull();
        };

        QVERIFY2(noError(QStringLiteral("signIn")), qPrintable(QJsonDocument(out).toJson()));
        const QJsonObject session = at(out, QStringLiteral("signIn.session"));
        QCOMPARE(session.value(QStringLiteral("hasAccessToken")), true);
        QCOMPARE(session.value(QStringLiteral("hasRefreshToken")), true);
        QCOMPARE(session.value(QStringLiteral("tokenType")), QStringLiteral("bearer"));
        QCOMPARE(session.value(QStringLiteral("expiresAtInFuture")), true);
        for (const auto &step :
             {QStringLiteral("signIn"), QStringLiteral("getUser"), QStringLiteral("getUserAfterRefresh")}) {
            const QJsonObject user = at(out, step + QStringLiteral(".user"));
            QCOMPARE(user.value(QStringLiteral("email")).toString(), email);
            QCOMPARE(user.value(QStringLiteral("fullName")).toString(), fullName);
            QCOMPARE(user.value(QStringLiteral("aud")), QStringLiteral("authenticated"));
            QCOMPARE(user.value(QStringLiteral("provider")), QStringLiteral("email"));
        }

        QVERIFY2(noError(QStringLiteral("refresh")), qPrintable(QJsonDocument(out).toJson()));
        QCOMPARE(at(out, QStringLiteral("refresh")).value(QStringLiteral("newRefreshToken")), true);
        // Presented again at once, the old refresh token still works, as the hosted service allows a client
        // that lost the answer to its refresh.
        QVERIFY(noError(QStringLiteral("reusedRefresh")));
        QVERIFY(noError(QStringLiteral("signOut")));

        // Signed out, the session is gone: the client reads the user's answer as no session, and the
        // refresh token as unknown.
        QCOMPARE(at(out, QStringLiteral("getUserAfterSignOut.error")).value(QStringLiteral("name")),
                 QStringLiteral("AuthSessionMissingError"));
        const QJsonObject refused = at(out, QStringLiteral("refreshAfterSignOut.error"));
        QCOMPARE(refused.value(QStringLiteral("name")), QStringLiteral("AuthApiError"));
        QCOMPARE(refused.value(QStringLiteral("status")), 400);
        QCOMPARE(refused.value(QStringLiteral("code")), QStringLiteral("refresh_token_not_found"));
    }

    // Each refusal as the official client reads it (it asks for the versioned error format) and as our
    // client reads it (it does not), on one backend: our client first, then the official one.
    void refusalsAsBothClientsReadThem_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ourMessage");

        const QString wrong = QStringLiteral("Wrong email or password.");
        QTest::newRow("wrong password") << "teacher@demo.test"
                                        << "not the password" << 1 << 400 << "invalid_credentials"
                                        << "Invalid login credentials" << wrong;
        QTest::newRow("unknown email")
            << "nobody@demo.test" << DemoBackend::demoPassword << 1 << 400 << "invalid_credentials"
            << "Invalid login credentials" << wrong;
        QTest::newRow("email not confirmed")
            << "unconfirmed@demo.test" << DemoBackend::demoPassword << 1 << 400 << "email_not_confirmed"
            << "Email not confirmed"
            << "Confirm your email first (see the mail from Quorvant), then sign in.";
        QTest::newRow("locked out") << "viewer@demo.test"
                                    << "a guess" << qv::demo::AuthService::maxFailures + 1 << 429
                                    << "over_request_rate_limit"
                                    << "Request rate limit reached"
                                    << "Too many tries. Wait a minute and try again.";
    }

    void refusalsAsBothClientsReadThem()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, attempts);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, ourMessage);

        QNetworkAccessManager network;
        const QString base = m_backend->baseUrl().toString();
        SupabaseAuthApi ours(&network, AppConfig(base, base, QString::fromLatin1(DemoBackendClient::apiKey)));
        std::optional<AuthException> refusal;
        for (int i = 0; i < attempts; ++i) {
            auto outcome = qv::test::start(ours.signIn(email, password));
            QVERIFY(qv::test::finish(outcome));
            refusal = outcome->errorAs<AuthException>();
            QVERIFY(refusal);
        }
        QCOMPARE(refusal->message(), ourMessage);

        const QJsonObject out =
            official({QStringLiteral("signin"), email, password, QString::number(attempts)});
        QVERIFY(!out.isEmpty());
        const QJsonObject error = out.value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("name")), QStringLiteral("AuthApiError"));
        QCOMPARE(error.value(QStringLiteral("status")).toInt(), status);
        QCOMPARE(error.value(QStringLiteral("code")).toString(), code);
        QCOMPARE(error.value(QStringLiteral("message")).toString(), message);
        QVERIFY(out.value(QStringLiteral("session")).isNull());
    }
};

QTEST_GUILESS_MAIN(TstAuthPeer)
#include "tst_authpeer.moc"
