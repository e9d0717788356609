/*
 * Checks the addresses that AppConfig builds from an API base, an auth base and a key. Table rows
 * feed most of the tests, and the expected values are compared in encoded form, so a change in
 * slashes or percent-encoding shows up. The tests share no state, since each builds its own
 * config. The last one takes the values set at build time and checks only that they are usable,
 * not what they are.
 */
#include "core/appconfig.h"

#include <QTest>

using qv::AppConfig;

class TstAppConfig : public QObject {
    Q_OBJECT
private slots:
    void buildsAddresses_data()
    {
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<QString>("graphql");
        QTest::addColumn<QString>("hub");

        QTest::newRow("plain") << "https://api.example.org"
                               << "https://api.example.org/graphql"
                               << "https://api.example.org/hubs/study/livetest";
        QTest::newRow("trailing slash") << "https://api.example.org/"
                                        << "https://api.example.org/graphql"
                                        << "https://api.example.org/hubs/study/livetest";
        QTest::newRow("two trailing slashes, one removed") << "https://api.example.org//"
                                                           << "https://api.example.org//graphql"
                                                           << "https://api.example.org//hubs/study/livetest";
        // The prefix has to survive: the paths are put after the whole base, not resolved against
        // its host, which would lose "/api".
        QTest::newRow("path prefix") << "https://example.org/api"
                                     << "https://example.org/api/graphql"
                                     << "https://example.org/api/hubs/study/livetest";
        QTest::newRow("path prefix and slash") << "http://127.0.0.1:8787/api/"
                                               << "http://127.0.0.1:8787/api/graphql"
                                               << "http://127.0.0.1:8787/api/hubs/study/livetest";
    }
    void buildsAddresses()
    {
        QFETCH(QString, apiBase);
        QFETCH(QString, graphql);
        QFETCH(QString, hub);
        const AppConfig config(apiBase, "https://auth.example.org", "key");
        // toEncoded() gives the bytes that go on the wire; a display form could hide a difference
        // in escaping.
        QCOMPARE(config.graphqlUri().toEncoded(), graphql.toLatin1());
        QCOMPARE(config.liveTestHubUri().toEncoded(), hub.toLatin1());
        QVERIFY(config.graphqlUri().isValid());
    }

    void reportUriKeepsTheIdInOneSegment_data()
    {
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QByteArray>("encodedId");

        QTest::newRow("plain") << "s-123" << QByteArray("s-123");
        QTest::newRow("space and slash") << "a b/c" << QByteArray("a%20b%2Fc");
        // These marks, with letters and digits, are the ones JavaScript's encodeURIComponent
        // leaves alone.
        QTest::newRow("kept marks") << "A-z_0.!~*'()" << QByteArray("A-z_0.!~*'()");
        QTest::newRow("reserved characters")
            << "?#%&+=:@;,$" << QByteArray("%3F%23%25%26%2B%3D%3A%40%3B%2C%24");
        // Each UTF-8 byte is escaped by itself: é is the two bytes C3 A9 and the euro sign the
        // three bytes E2 82 AC.
        QTest::newRow("non-ASCII as UTF-8 bytes")
            << QStringLiteral("r\u00e9s \u20ac") << QByteArray("r%C3%A9s%20%E2%82%AC");
        // Dots are not escaped, so this row also proves that building the URL does not treat ".."
        // as a step up and drop "live-tests".
        QTest::newRow("dot segments stay text") << ".." << QByteArray("..");
    }
    void reportUriKeepsTheIdInOneSegment()
    {
        QFETCH(QString, sessionId);
        QFETCH(QByteArray, encodedId);
        QCOMPARE(qv::encodeUriComponent(sessionId).toLatin1(), encodedId);

        const AppConfig config("http://127.0.0.1:8787/", "http://auth", "key");
        const QUrl url = config.reportUri(sessionId);
        QCOMPARE(url.toEncoded(), "http://127.0.0.1:8787/study/v1/live-tests/" + encodedId + "/report.csv");
        // What a request is sent with and what the path reads back as.
        const QStringList segments = url.path(QUrl::FullyEncoded).split('/');
        // The path starts with a slash, so the split gives an empty first part, then "study",
        // "v1", "live-tests", the id and "report.csv". For "a b/c" the slash stays as %2F; decoded
        // too early, it would make seven parts and move the id.
        QCOMPARE(segments.size(), 6);
        // The server reads the id back from its one segment as it was given.
        QCOMPARE(QUrl::fromPercentEncoding(segments.at(4).toLatin1()), sessionId);
        // A "?" in the id left unescaped would begin a query here and cut the path short.
        QCOMPARE(url.query(), QString());
    }

    void authAddresses()
    {
        const AppConfig config("http://api", "https://auth.example.org/", "key");
        QCOMPARE(config.supabase("/auth/v1/token?grant_type=refresh_token").toEncoded(),
                 "https://auth.example.org/auth/v1/token?grant_type=refresh_token");
        // The "?" in the argument must still divide path from query; escaped as part of the path,
        // it would leave the query empty.
        QCOMPARE(config.supabase("/auth/v1/token?grant_type=password").query(), "grant_type=password");
        QCOMPARE(config.supabase("/auth/v1/logout").toEncoded(), "https://auth.example.org/auth/v1/logout");
        QCOMPARE(config.apikey(), "key");
    }

    void resolvesMediaPaths()
    {
        const AppConfig config("https://api.example.org/", "x", "k");
        QCOMPARE(config.resolve("/media/q1.png?v=2").toEncoded(), "https://api.example.org/media/q1.png?v=2");
    }

    // Both bases lose one trailing slash, and only one, before a path is put after them.
    void basesLoseOneTrailingSlash_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("none") << "http://h" << QByteArray("http://h/x");
        QTest::newRow("one") << "http://h/" << QByteArray("http://h/x");
        QTest::newRow("two") << "http://h//" << QByteArray("http://h//x");
        // An empty base has no slash to lose, so the path comes out alone.
        QTest::newRow("empty") << "" << QByteArray("/x");
    }
    void basesLoseOneTrailingSlash()
    {
        QFETCH(QString, base);
        QFETCH(QByteArray, address);
        // The same base serves as API and auth address, so one row checks both trimming rules.
        const AppConfig config(base, base, "k");
        QCOMPARE(config.resolve("/x").toEncoded(), address);
        QCOMPARE(config.supabase("/x").toEncoded(), address);
    }

    void buildValuesAreUsable()
    {
        // These values depend on the build, so the checks ask only for valid addresses, a host and
        // a key that is not empty.
        const AppConfig config = AppConfig::fromBuild();
        QVERIFY(config.graphqlUri().isValid());
        QVERIFY(!config.graphqlUri().host().isEmpty());
        QVERIFY(config.supabase("/auth/v1/logout").isValid());
        QVERIFY(!config.apikey().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstAppConfig)
#include "tst_appconfig.moc"
