// The program's GraphQL traffic against the reference implementation of GraphQL (the graphql package under
// Node): every operation the program sends parses and validates against the backend's schema as the
// program uses it, and every answer of the demo backend is what the reference executor makes of it, so the
// demo sends no field, type or nesting that was not asked for. The demo's refusals go through the server
// audits of the reference GraphQL-over-HTTP library.
#include "api/graphqlclient.h"
#include "api/graphqllivetestapi.h"
#include "api/messageof.h"
#include "auth/supabaseauthapi.h"
#include "core/appconfig.h"
#include "demobackend.h"
#include "networktap.h"
#include "nodepeer.h"
#include "support/demobackendclient.h"
#include "support/taskoutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace qv;
using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;
using qv::test::NetworkTap;
using qv::test::runNodePeer;

namespace {

const QString SchemaPath = QStringLiteral(QV_SERVICE_PEERS_SCHEMA);

// By value: QCoro moves from an lvalue given to co_return, so a coroutine must not return a variable that
// outlives it.
QCoro::Task<std::optional<QString>> giveToken(std::optional<QString> token)
{
    co_return token;
}

template <typename T> T awaited(QCoro::Task<T> task)
{
    auto outcome = qv::test::start(std::move(task));
    if (!qv::test::finish(outcome, 15000))
        throw std::runtime_error("the call did not finish");
    if (outcome->error)
        throw std::runtime_error(messageOf(outcome->error).toStdString());
    if constexpr (!std::is_void_v<T>)
        return *outcome->value;
}

// The exchanges as the peer reads them: the operation text, its variables and the answer's JSON.
QJsonObject exchangeJson(const QString &name, const QByteArray &request, const QByteArray &response)
{
    const QJsonObject sent = QJsonDocument::fromJson(request).object();
    return {{QStringLiteral("name"), name},
            {QStringLiteral("query"), sent.value(QStringLiteral("query"))},
            {QStringLiteral("variables"), sent.value(QStringLiteral("variables"))},
            {QStringLiteral("response"), QJsonDocument::fromJson(response).object()}};
}

// The operation's name as its text gives it ("query TeacherLiveTests(..." gives TeacherLiveTests).
QString operationName(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(?:query|mutation)\\s+(\\w+)"));
    return pattern.match(text).captured(1);
}

} // namespace

class TstGraphqlPeer : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    QTemporaryDir m_dir;

    // Runs the reference check over the exchanges; gives the problems found, one list per exchange.
    QJsonArray check(const QJsonArray &exchanges)
    {
        const QString path = m_dir.filePath(QStringLiteral("exchanges.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(exchanges).toJson()) < 0)
            return {};
        file.close();
        QString error;
        const QJsonValue out = runNodePeer(QStringLiteral("graphql-peer.cjs"),
                                           {QStringLiteral("exchanges"), SchemaPath, path}, &error);
        if (!out.isArray())
            qWarning().noquote() << error;
        return out.toArray();
    }

    QString signedInToken()
    {
        DemoBackendClient http;
        http.setBaseUrl(m_backend->baseUrl());
        return http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DemoOptions options;
        options.port = 0;
        options.classSize = 6;
        m_backend = std::make_unique<DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
    }

    // The program's own clients (the auth client's two coaching operations and the live test API, with
    // every form of the start mutation) over the demo backend; each exchange as it went over the wire.
    void everyOperationThatTheProgramSendsPassesTheReference()
    {
        NetworkTap tap;
        const QString base = m_backend->baseUrl().toString();
        const AppConfig config(base, base, QString::fromLatin1(DemoBackendClient::apiKey));
        SupabaseAuthApi auth(&tap, config);
        std::optional<QString> token;
        try {
            token = awaited(auth.signIn(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword))
                        .accessToken();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        const GraphqlClient::TokenSource tokens = [&token] { return giveToken(token); };
        GraphqlClient graphql(&tap, config.graphqlUri(), tokens);
        GraphqlLiveTestApi api(&graphql, &tap, config, tokens);

        try {
            QVERIFY(!awaited(auth.companies(&graphql)).isEmpty());
            awaited(auth.setActiveCompany(&graphql, QStringLiteral("co-sunrise")));
            const QList<LiveTestCard> tests = awaited(api.liveTests());
            QVERIFY(!tests.isEmpty());
            const LiveTestCard &test = tests.first();
            const QList<LiveTestBatch> batches = awaited(api.batches(test.id));
            QVERIFY(!batches.isEmpty());
            const QList<LiveTestSession> sessions = awaited(api.sessions(100));
            const auto finished =
                std::find_if(sessions.begin(), sessions.end(),
                             [](const LiveTestSession &s) { return s.status == SessionStatus::Finished; });
            QVERIFY(finished != sessions.end());
            awaited(api.result(finished->id));

            AutoSettings autoSettings;
            autoSettings.autoReveal = true;
            autoSettings.revealSeconds = 5;
            const LiveTestSession started =
                awaited(api.start(test.id, autoSettings, false, {}, {batches.first().batchId}));
            awaited(api.start(test.id, std::nullopt, true, test.courseIds, {}));
            awaited(api.start(test.id, std::nullopt, true, {}, {}));
            awaited(api.inviteAgain(started.id));
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }

        QJsonArray exchanges;
        QSet<QString> names;
        for (const auto &x : tap.exchanges()) {
            if (x.url.path() != QLatin1String("/graphql"))
                continue;
            QCOMPARE(x.status, 200);
            const QJsonObject exchange = exchangeJson(QString(), x.requestBody, x.responseBody);
            const QString name = operationName(exchange.value(QStringLiteral("query")).toString());
            QVERIFY2(!name.isEmpty(), x.requestBody.constData());
            names.insert(name);
            QJsonObject named = exchange;
            named.insert(QStringLiteral("name"),
                         QStringLiteral("%1 #%2").arg(name).arg(exchanges.size() + 1));
            exchanges.append(named);
        }
        const QSet<QString> all{
            QStringLiteral("TeacherMyCompanies"),      QStringLiteral("TeacherSetActiveCompany"),
            QStringLiteral("TeacherLiveTests"),        QStringLiteral("TeacherLiveTestBatches"),
            QStringLiteral("TeacherLiveTestSessions"), QStringLiteral("TeacherLiveTestResult"),
            QStringLiteral("TeacherStartLiveTest"),    QStringLiteral("TeacherInviteLiveTestAgain")};
        QCOMPARE(names, all);

        const QJsonArray verdicts = check(exchanges);
        QCOMPARE(verdicts.size(), exchanges.size());
        QStringList problems;
        for (const auto &v : verdicts)
            for (const auto &p : v[QStringLiteral("problems")].toArray())
                problems << v[QStringLiteral("name")].toString() + QStringLiteral(": ") + p.toString();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The check itself: answers that a backend must not give, each beside an answer that it may give.
    void theReferenceSeesAnAnswerThatWasNotAskedFor_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fits");

        const QString companies = QStringLiteral(
            "query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }");
        const QString batches = QStringLiteral("query TeacherLiveTestBatches($testId: String!) {\n"
                                               "  Quorvant_tutorLiveTestBatches(testId: $testId) { batchId "
                                               "batchName courseId courseTitle studentCount }\n}");
        QTest::newRow("nulls where the readers take them")
            << companies
            << QByteArray(R"({"data":{"Quorvant_myCompanies":[{"companyId":"c","name":null,)"
                          R"("roleName":null,"isActive":null},null]}})")
            << true;
        QTest::newRow("a field not asked for")
            << companies
            << QByteArray(R"({"data":{"Quorvant_myCompanies":[{"companyId":"c","name":"n",)"
                          R"("roleName":"r","isActive":true,"secret":1}]}})")
            << false;
        QTest::newRow("a field left out")
            << companies
            << QByteArray(R"({"data":{"Quorvant_myCompanies":[{"companyId":"c","name":"n",)"
                          R"("isActive":true}]}})")
            << false;
        QTest::newRow("an Int given as text")
            << batches
            << QByteArray(R"({"data":{"Quorvant_tutorLiveTestBatches":[{"batchId":"b","batchName":"B",)"
                          R"("courseId":"c","courseTitle":"C","studentCount":"12"}]}})")
            << false;
        QTest::newRow("an object where a list is asked for")
            << batches << QByteArray(R"({"data":{"Quorvant_tutorLiveTestBatches":{"batchId":"b"}}})")
            << false;
        QTest::newRow("an error list beside the data")
            << batches << QByteArray(R"({"data":{"Quorvant_tutorLiveTestBatches":[]},"errors":[]})") << false;
        QTest::newRow("an operation that does not validate")
            << QStringLiteral("query TeacherLiveTestBatches { Quorvant_tutorLiveTestBatches { batchId } }")
            << QByteArray(R"({"data":{"Quorvant_tutorLiveTestBatches":[]}})") << false;
    }

    void theReferenceSeesAnAnswerThatWasNotAskedFor()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, answer);
        QFETCH(bool, fits);
        QJsonObject exchange{
            {QStringLiteral("name"), QStringLiteral("case")},
            {QStringLiteral("query"), query},
            {QStringLiteral("variables"), QJsonObject{{QStringLiteral("testId"), QStringLiteral("t")}}},
            {QStringLiteral("response"), QJsonDocument::fromJson(answer).object()}};
        const QJsonArray verdicts = check({exchange});
        QCOMPARE(verdicts.size(), 1);
        const QJsonArray problems = verdicts.first()[QStringLiteral("problems")].toArray();
        QVERIFY2(problems.isEmpty() == fits, QJsonDocument(problems).toJson().constData());
    }

    // The reference GraphQL-over-HTTP library's audits of a server, run against the demo's endpoint with a
    // signed-in token: every audit of what a server must and should do passes (a failed "should" is a
    // warning to the library, a failed "must" an error); only the "may" audits are left to the demo.
    void refusalsFollowGraphqlOverHttp()
    {
        const QString token = signedInToken();
        QVERIFY(!token.isEmpty());
        QString error;
        const QJsonValue out = runNodePeer(
            QStringLiteral("graphql-peer.cjs"),
            {QStringLiteral("audit"), m_backend->baseUrl().toString() + QStringLiteral("/graphql"), token},
            &error);
        QVERIFY2(out.isArray(), qPrintable(error));
        QStringList failed;
        int audited = 0;
        for (const auto &a : out.toArray()) {
            const QString name = a[QStringLiteral("name")].toString();
            if (name.startsWith(QLatin1String("MAY ")))
                continue;
            ++audited;
            if (a[QStringLiteral("status")].toString() != QLatin1String("ok"))
                failed << name + QStringLiteral(" (") + a[QStringLiteral("reason")].toString() + u')';
        }
        QVERIFY2(audited > 10, "the library ran too few audits to mean anything");
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstGraphqlPeer)
#include "tst_graphqlpeer.moc"
