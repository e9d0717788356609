/*
 * Checks how Router turns location strings into pages and keeps them in a stack, and how Routes
 * builds those strings. A location is matched against the route table, its path parameters are
 * decoded into page properties, and the signed-in flag may redirect it to the sign-in or home
 * page. The stack changes through push, replace, pop and go, each announced by a signal that the
 * tests count with QSignalSpy. Each test builds its own Router, so none depends on another.
 */
#include "nav/router.h"
#include "nav/routes.h"
#include "live/runargs.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using qv::RoutePage;
using qv::Router;
using qv::RunArgs;
using Route = RoutePage::Route;

// Makes Route a type that test data columns and QFETCH can carry.
Q_DECLARE_METATYPE(Route)

class TstRouter : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the flag and a location, then the location, route and complete property map
    // expected after redirects. The whole map is compared, so an extra or missing property fails
    // the row too.
    void navigation_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expectedLocation");
        QTest::addColumn<Route>("route");
        QTest::addColumn<QVariantMap>("properties");

        const QVariantMap none;
        QTest::newRow("signed out, a result -> sign-in")
            << false << qv::Routes::result(QStringLiteral("s1")) << "/login" << Route::Login << none;
        // Signed out, the redirect wins over the lookup: an unknown location leads to sign-in and
        // not to the not-found page.
        QTest::newRow("signed out, unknown -> sign-in") << false << "/nope"
                                                        << "/login" << Route::Login << none;
        QTest::newRow("signed out, sign-in stays") << false << "/login"
                                                   << "/login" << Route::Login << none;
        QTest::newRow("signed in, sign-in -> home") << true << "/login"
                                                    << "/" << Route::Home << QVariantMap{{"pastTab", false}};
        // The redirect to home drops the query, so nothing of "next=x" survives in the location.
        QTest::newRow("signed in, sign-in with a query -> home")
            << true << "/login?next=x"
            << "/" << Route::Home << QVariantMap{{"pastTab", false}};
        QTest::newRow("home") << true << "/"
                              << "/" << Route::Home << QVariantMap{{"pastTab", false}};
        QTest::newRow("home, past tab") << true << "/?tab=past"
                                        << "/?tab=past" << Route::Home << QVariantMap{{"pastTab", true}};
        QTest::newRow("home, past tab among others")
            << true << "/?x=1&tab=past"
            << "/?x=1&tab=past" << Route::Home << QVariantMap{{"pastTab", true}};
        QTest::newRow("home, other tab") << true << "/?tab=live"
                                         << "/?tab=live" << Route::Home << QVariantMap{{"pastTab", false}};
        // The tab value is matched by exact case. The location keeps what was asked for, and
        // pastTab stays false.
        QTest::newRow("home, tab of another case")
            << true << "/?tab=Past"
            << "/?tab=Past" << Route::Home << QVariantMap{{"pastTab", false}};
        // The id is encoded in the location but decoded in the properties. "card" is present with
        // an invalid value, since no payload came with the navigation.
        QTest::newRow("start") << true << qv::Routes::start(QStringLiteral("t 1")) << "/start/t%201"
                               << Route::Start << QVariantMap{{"testId", "t 1"}, {"card", QVariant()}};
        // The path is split before it is decoded, so %2F stays inside one segment and comes back
        // as a slash in the id.
        QTest::newRow("result") << true << "/results/s%2F9"
                                << "/results/s%2F9" << Route::Result << QVariantMap{{"sessionId", "s/9"}};
        QTest::newRow("show") << true << qv::Routes::show(QStringLiteral("s9")) << "/results/s9/show"
                              << Route::Show << QVariantMap{{"sessionId", "s9"}};
        // An empty segment does not count as an id, so the location matches no route. The error
        // repeats the full location.
        QTest::newRow("run with an empty id")
            << true << "/run/"
            << "/run/" << Route::NotFound << QVariantMap{{"error", "no route for location: /run/"}};
        QTest::newRow("unknown") << true << "/nope"
                                 << "/nope" << Route::NotFound
                                 << QVariantMap{{"error", "no route for location: /nope"}};
        QTest::newRow("a slash too many") << true << "/results/a/b"
                                          << "/results/a/b" << Route::NotFound
                                          << QVariantMap{{"error", "no route for location: /results/a/b"}};
    }

    void navigation()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, expectedLocation);
        QFETCH(Route, route);
        QFETCH(QVariantMap, properties);

        // push() adds to the starting stack while go() replaces it, yet both must resolve and
        // redirect alike. A new Router each time keeps the passes apart.
        for (const bool viaPush : {false, true}) {
            Router router(signedIn);
            if (viaPush)
                router.push(location);
            else
                router.go(location);
            QCOMPARE(router.location(), expectedLocation);
            const RoutePage &top = router.stack().constLast();
            QCOMPARE(top.route, route);
            QCOMPARE(top.properties, properties);
            QCOMPARE(top.screen, qv::routeRow(route).screen);
        }
    }

    // Every route has one row whose screen is built in, and each pattern takes back what Routes put in
    // (no earlier row shadows a later one, and ids with slashes, spaces and non-ASCII survive).
    void tableRoundTrip()
    {
        using qv::RouteAccess;
        // Relies on NotFound being the last value of the enum, with the others running from 0
        // without gaps. A route added after it would not be visited.
        for (int r = 0; r <= int(Route::NotFound); ++r) {
            const auto route = Route(r);
            int rows = 0;
            for (const qv::RouteRow &row : qv::routeTable())
                rows += row.route == route ? 1 : 0;
            // Exactly one row per route: 0 would leave the route without a screen, and 2 would
            // make routeRow() ambiguous.
            QCOMPARE(rows, 1);
            const qv::RouteRow &row = qv::routeRow(route);
            // A resource file is opened as ":" plus its path, which is how the path of the
            // screen's URL is turned into something QFile can look up.
            QVERIFY2(QFile::exists(QLatin1Char(':') + row.screen.path()), qPrintable(row.screen.toString()));
            // The not-found row has no pattern, since it is what remains when nothing matches, so
            // there is no location to build from it.
            if (route == Route::NotFound) {
                QVERIFY(row.pattern.isEmpty());
                continue;
            }
            QStringList names;
            QStringList values;
            for (const QString &segment : row.segments()) {
                if (segment.startsWith(QLatin1Char(':'))) {
                    names.append(segment.mid(1));
                    // The size is read before the append, so the values are "id/0 ?é", "id/1 ?é"
                    // and so on. Being different, they would show up parameters that were swapped.
                    values.append(QStringLiteral("id/%1 ?é").arg(values.size()));
                }
            }
            const QString location = qv::Routes::location(route, values);
            const RoutePage page = Router::resolve(location);
            QCOMPARE(page.route, route);
            // The keys come back in sorted order, so they are compared with a sorted copy. names
            // itself must keep the pattern's order, because the loop below pairs it with values by
            // index.
            QCOMPARE(page.params.keys(), [&] {
                QStringList sorted = names;
                sorted.sort();
                return sorted;
            }());
            for (qsizetype i = 0; i < names.size(); ++i)
                QCOMPARE(page.params.value(names.at(i)), values.at(i));
        }
        QCOMPARE(qv::routeRow(qv::SignedOutStart).access, RouteAccess::SignedOut);
        QCOMPARE(qv::routeRow(qv::SignedInStart).access, RouteAccess::SignedIn);
        QCOMPARE(qv::Routes::home(), QStringLiteral("/"));
        QCOMPARE(qv::Routes::pastResults(), QStringLiteral("/?tab=past"));
        QCOMPARE(Router::resolve(qv::Routes::pastResults()).properties.value("pastTab"), true);
    }

    void startsAtHomeOrSignIn()
    {
        QCOMPARE(Router(true).location(), QStringLiteral("/"));
        QCOMPARE(Router(false).location(), QStringLiteral("/login"));
        QCOMPARE(Router(false).depth(), 1);
    }

    void runRouteWithoutPayloadMakesArgsFromThePath()
    {
        // Without a payload the run page still gets RunArgs: the id is decoded from the path, and
        // the title and both counts keep their empty defaults.
        Router router(true);
        const QString id = QStringLiteral("a/b c?é");
        router.push(qv::Routes::run(id));
        QCOMPARE(router.location(), QStringLiteral("/run/a%2Fb%20c%3F%C3%A9"));
        const RoutePage &top = router.stack().constLast();
        QCOMPARE(top.route, Route::Run);
        const auto args = top.properties.value("runArgs").value<RunArgs>();
        QCOMPARE(args.sessionId, id);
        QCOMPARE(args.title, QString());
        QCOMPARE(args.questionCount, 0);
        QCOMPARE(args.invited, 0);
    }

    void runRouteKeepsItsPayload()
    {
        Router router(true);
        const RunArgs passed{QStringLiteral("s1"), QStringLiteral("Weekly check"), 12, 30};
        // The same payload argument ends up under a different property for each route: "card" for
        // the start page here, "runArgs" for the run page below.
        router.push(qv::Routes::start(QStringLiteral("t1")), QVariantMap{{"title", "Weekly check"}});
        QCOMPARE(router.stack().constLast().properties.value("card").toMap().value("title"), "Weekly check");
        router.replace(qv::Routes::run(QStringLiteral("s1")), QVariant::fromValue(passed));
        // replace() swaps the top page, so home and the run page remain and the start page is
        // gone.
        QCOMPARE(router.depth(), 2);
        const auto args = router.stack().constLast().properties.value("runArgs").value<RunArgs>();
        QCOMPARE(args.title, QStringLiteral("Weekly check"));
        QCOMPARE(args.questionCount, 12);
        QCOMPARE(args.invited, 30);
    }

    void runArgsAreEqualBySessionId()
    {
        // a and b share the id and differ in all else, while c shares all but the id with a. Equal
        // values must have equal hashes, or a QSet could hold both a and b; here the set keeps two
        // of the three.
        const RunArgs a{QStringLiteral("s1"), QStringLiteral("One"), 3, 4};
        const RunArgs b{QStringLiteral("s1"), QString(), 0, 0};
        const RunArgs c{QStringLiteral("s2"), QStringLiteral("One"), 3, 4};
        QVERIFY(a == b);
        QVERIFY(a != c);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(QSet<RunArgs>({a, b, c}).size(), 2);
    }

    void signingOutLeavesAnyScreenAndSigningInLeavesTheSignInScreen()
    {
        Router router(true);
        router.push(qv::Routes::run(QStringLiteral("s1")));
        QCOMPARE(router.depth(), 2);
        QSignalSpy reset(&router, &Router::reset);

        router.setSignedIn(true); // a refreshed token of the same teacher: nothing happens
        QCOMPARE(reset.count(), 0);

        // Signing out throws away the whole stack, so no earlier page can be reached by going
        // back. The signal carries the new page as a map whose "url" is the screen to load.
        router.setSignedIn(false);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(router.location(), QStringLiteral("/login"));
        QCOMPARE(router.depth(), 1);
        QCOMPARE(reset.at(0).at(0).toMap().value("url").toUrl(), qv::routeRow(Route::Login).screen);

        // Signing in again leads home and not back to the run page that was open before.
        router.setSignedIn(true);
        QCOMPARE(reset.count(), 2);
        QCOMPARE(router.location(), QStringLiteral("/"));
    }

    void flagChangeWithoutRedirectKeepsTheStack()
    {
        Router router(false);
        QSignalSpy reset(&router, &Router::reset);
        // The flag already has this value and the sign-in page is allowed with it, so the stack
        // stays and no reset is sent.
        router.setSignedIn(false);
        QCOMPARE(reset.count(), 0);
        router.go(QStringLiteral("/nope")); // redirected
        QCOMPARE(router.location(), QStringLiteral("/login"));
    }

    void stackOperationsSignalTheDriver()
    {
        Router router(true);
        QSignalSpy pushed(&router, &Router::pushed);
        QSignalSpy replaced(&router, &Router::replaced);
        QSignalSpy popped(&router, &Router::popped);
        QSignalSpy reset(&router, &Router::reset);

        // The last page cannot be popped: pop() returns false and leaves home in place.
        QVERIFY(!router.canPop());
        QVERIFY(!router.pop());
        router.push(QStringLiteral("/start/t1"));
        QCOMPARE(pushed.count(), 1);
        QVERIFY(router.canPop());
        router.replace(QStringLiteral("/run/s1"));
        QCOMPARE(replaced.count(), 1);
        // Home plus the run page: replace() does not grow the stack, whereas the push below makes
        // it three.
        QCOMPARE(router.depth(), 2);
        router.push(QStringLiteral("/results/s1"));
        QCOMPARE(router.pages().size(), 3);
        QVERIFY(router.pop());
        QCOMPARE(popped.count(), 1);
        QCOMPARE(router.location(), QStringLiteral("/run/s1"));
        router.go(QStringLiteral("/?tab=past"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(router.depth(), 1);
        // The first argument of the first reset describes the one page left: its location, its
        // properties and a key above 0.
        const QVariantMap page = reset.at(0).at(0).toMap();
        QCOMPARE(page.value("location").toString(), QStringLiteral("/?tab=past"));
        QCOMPARE(page.value("properties").toMap().value("pastTab").toBool(), true);
        QVERIFY(page.value("key").toInt() > 0);
    }

    void popGuardBlocksPopping()
    {
        Router router(true);
        router.push(QStringLiteral("/run/s1"));
        router.setPopBlocked(true);
        QSignalSpy refused(&router, &Router::popRefused);
        QSignalSpy popped(&router, &Router::popped);
        // canPop() speaks of the depth and ignores the guard. It is pop() that refuses, returning
        // false and sending popRefused in place of popped.
        QVERIFY(router.canPop());
        QVERIFY(!router.pop());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(popped.count(), 0);
        QCOMPARE(router.depth(), 2);

        // The guard belongs to its screen: a screen above it pops freely, then the guard holds again.
        router.push(QStringLiteral("/results/s1"));
        QVERIFY(router.pop());
        QVERIFY(!router.pop());

        router.setPopBlocked(false);
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QStringLiteral("/"));
    }

    // The rows follow the same character set as JavaScript's encodeURIComponent: letters, digits
    // and -_.!~*'() are kept, and the rest becomes percent codes with upper-case hex digits. A
    // space turns into %20, not a plus sign.
    void encodeComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("kept") << "AZaz09-_.!~*'()"
                              << "AZaz09-_.!~*'()";
        QTest::newRow("space and slash") << "a b/c"
                                         << "a%20b%2Fc";
        QTest::newRow("reserved") << "?#&=+%:@,"
                                  << "%3F%23%26%3D%2B%25%3A%40%2C";
        // Encoding works on UTF-8 bytes, not on characters: é gives two codes and the emoji four.
        QTest::newRow("utf-8 bytes") << "é😀"
                                     << "%C3%A9%F0%9F%98%80";
        QTest::newRow("empty") << ""
                               << "";
    }

    void encodeComponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(qv::Routes::encodeComponent(text), encoded);
    }
};

// Runs the slots under a QCoreApplication, so the router is tested without a window or a loaded
// screen.
QTEST_GUILESS_MAIN(TstRouter)
#include "tst_router.moc"
