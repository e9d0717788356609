/*
 * Drives the whole program through its user interface, from sign-in to sign-out, and checks both
 * what is on screen and what lies behind it: the session, the settings, the keychain and the
 * requests sent. Before a test runs, a fresh demo backend is started and fake platform services
 * are installed, and each test then builds its own app on top of them. Most tests talk to the demo
 * backend; those that need refusals, outages or exact request counts start a scripted HTTP server
 * instead. Answers arrive asynchronously, so results are polled with the QTRY macros, while plain
 * checks are for what must already hold at that point.
 */
#include "appdriver.h"
#include "fakeplatform.h"
#include "demosession.h"

#include "api/livetestcard.h"
#include "api/livetestsession.h"
#include "core/appconfig.h"
#include "app/appentry.h"
#include "app/loadedentry.h"
#include "core/localclock.h"
#include "core/platform/platform.h"
#include "auth/sessioncontroller.h"
#include "demobackend.h"
#include "demoworld.h"
#include "l10n/l10n.h"
#include "store/securekeyvaluestore.h"
#include "support/scriptedhttpserver.h"
#include "support/testjwt.h"
#include "ui/theme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qv;
using namespace qv::test;

namespace {

const QString &teacher = demoTeacher;
// Signs in normally and sees the live tests, but with the permission notice on the home screen.
const QString viewer = QStringLiteral("viewer@demo.test");
// The password is right for this account, yet sign-in ends on the login screen with the
// no-coaching message and no session kept.
const QString noCoachingAccount = QStringLiteral("nocoaching@demo.test");
const QString &password = demo::DemoBackend::demoPassword;

// What a scripted backend answers every GraphQL request with while it works: each reader takes its own root.
QJsonObject workingAnswer()
{
    // One body holds the answers to several root fields, so the same reply serves whichever query
    // arrives and the order of requests does not matter. The company ids matter to the tests: "c1"
    // is the coaching in the token made by appOn(), and "c2" is the one a switch can go to.
    return QJsonDocument::fromJson(R"({"data": {
        "Quorvant_tutorLiveTests": [{"id": "t1", "title": "Fractions", "courseIds": ["crs-1"],
                                     "courseTitles": ["Maths"], "questionCount": 5, "secondsPerQuestion": 20,
                                     "runs": 0}],
        "Quorvant_tutorLiveTestSessions": [],
        "Quorvant_myCompanies": [{"companyId": "c1", "name": "North", "roleName": "Tutor", "isActive": true},
                                 {"companyId": "c2", "name": "South", "roleName": "Tutor", "isActive": true}]
    }})")
        .object();
}

// GraphQL requests the server received that ask for the root.
int requestsFor(const ScriptedHttpServer &server, const QString &root)
{
    // The match is a case-sensitive substring of the query text. Asking for
    // "Quorvant_tutorLiveTests" therefore does not count a query for
    // "Quorvant_tutorLiveTestSessions", because the small "s" after "Test" differs from the
    // capital one.
    int n = 0;
    for (const RecordedRequest &r : server.requests("/graphql"))
        n += r.json().value("query").toString().contains(root) ? 1 : 0;
    return n;
}

qreal fontSize(QQuickItem *item)
{
    // A QFont sized in points reports a pixel size of -1, so the point size is the fallback.
    // Comparing two results makes sense only when both fonts are sized in the same unit.
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each data row of those
// that have a matching _data() function. Nothing carries over through the members, which init()
// sets anew; state held in process-wide singletons has to be put back by the test that changes it.
class TstTeacherApp : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<demo::DemoBackend> m_backend;
    // Points at the fake taken from FakePlatform::install() in init(), as does m_window. Both are
    // replaced for every test, so neither may be kept beyond cleanup().
    FakeSecureStorage *m_keychain = nullptr;
    ScriptedWindow *m_window = nullptr;

    App::Overrides overrides()
    {
        // Dereferences the backend, so it can be called only between init() and cleanup().
        return demoOverrides(*m_backend);
    }

    // What the next start of the program reads from the keychain.
    App::Overrides restartOverrides()
    {
        // A new store object takes nothing from the memory of the earlier app; what it finds comes
        // from the fake keychain. The startup values then replace the store, session and settings
        // in the demo overrides, while the rest still points at the running demo backend. The
        // earlier app must be gone by then, which is why callers close it in an inner scope first.
        auto store = std::make_shared<SecureKeyValueStore>();
        StartupValues values = QCoro::waitFor(AppEntry::readStartupValues(store));
        App::Overrides o = overrides();
        o.store = values.store;
        o.initialSession = values.session;
        o.initialSettings = values.settings;
        return o;
    }

    std::unique_ptr<AppDriver> signedInApp(const QString &email, QSize size = QSize(1440, 900))
    {
        // Callers use home screen controls directly after this returns, without waiting for the
        // screen themselves. The list of live tests may still be loading, so they wait for that
        // separately.
        return signedInToDemo(*m_backend, size, email);
    }

    // How many of the demo's tests belong to the coaching (and to the course, when one is named).
    int testsOf(const QString &companyId, const QString &courseId = {}) const
    {
        // Reads the backend's own data, which gives an expected count that does not depend on the
        // app's filtering. With an empty course id the second condition drops out and every test
        // of the coaching counts.
        const QList<demo::DemoTest> &all = m_backend->world().tests;
        return int(std::count_if(all.begin(), all.end(), [&](const demo::DemoTest &t) {
            return t.companyId == companyId && (courseId.isEmpty() || t.courseIds.contains(courseId));
        }));
    }

    // Tiles on screen, counted only when their test carries the course.
    static int shownTilesWithCourse(AppDriver &app, const QString &courseId)
    {
        int shown = 0;
        // The name pattern also matches parts inside a tile, such as "liveTest.title" and
        // "liveTest.start". Those have no card property, so property() gives an invalid QVariant
        // and they are skipped.
        for (QQuickItem *tile : app.findAll("liveTest.")) {
            const QVariant card = tile->property("card");
            if (!card.isValid() || !tile->isVisible())
                continue;
            // One visible tile of another course spoils the whole result. As -1 can never equal a
            // grid count, a caller that polls keeps waiting until such tiles have gone.
            if (!card.value<LiveTestCard>().courseIds.contains(courseId))
                return -1;
            ++shown;
        }
        return shown;
    }

    // The program already signed in to coaching "c1", against a scripted server that is both its GraphQL and
    // its auth service.
    std::unique_ptr<AppDriver> appOn(const ScriptedHttpServer &server, int expiresInSeconds = 3600)
    {
        // Both services share one address and are told apart by path: "/graphql" for data,
        // "/auth/v1/..." for tokens and logout. The server must already be listening, since its
        // URL is read here.
        const QString base = server.url().toString();
        const QString access = makeJwt({{"sub", "u-1"},
                                        {"email", "asha@example.com"},
                                        {"name", "Asha Rao"},
                                        {"company_id", "c1"},
                                        {"permissions", "*"}});
        // The session is handed over ready-made, so no sign-in request takes place and the
        // server's counters start with the app's own loading. The expiry is counted from
        // LocalClock::now(); a small value makes the session due for a refresh at once.
        return std::make_unique<AppDriver>(App::Overrides{
            .store = std::make_shared<SecureKeyValueStore>(),
            .initialSession = AuthSession::fromTokens(access, QStringLiteral("refresh-1"),
                                                      LocalClock::now().addSecs(expiresInSeconds)),
            .initialSettings = AppSettings(),
            .config = AppConfig(base, base, QStringLiteral("key"))});
    }

    static bool liveTestsShown(AppDriver &app)
    {
        // The grid alone could be showing without any tests in it, so at least one tile's start
        // button has to exist too. It returns a bool instead of asserting, so that the QTRY macros
        // can poll it.
        return app.shows("liveTests.grid") && !app.findAll("liveTest.start").isEmpty();
    }

private slots:
    void init()
    {
        // A new backend for every test keeps coaching switches and refreshed tokens of one test
        // out of the next. If the start fails, QVERIFY2 reports its error text and Qt Test skips
        // the test function.
        m_backend = std::make_unique<demo::DemoBackend>(fastDemoOptions());
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));

        const FakePlatform fakes = FakePlatform::install();
        m_window = fakes.window;
        m_keychain = fakes.keychain;
    }

    void cleanup()
    {
        // The apps are locals of the test functions and are destroyed by now, even after a failed
        // check, so nothing still uses the backend or the platform fakes.
        m_backend.reset();
        Platform::reset();
    }

    void signingInShowsTheLiveTestsOfTheCoaching()
    {
        AppDriver app(overrides());
        QTRY_VERIFY(app.shows("login.screen"));
        QVERIFY(app.shows("login.brand"));

        app.signIn(teacher, password);
        // Signing in takes several round trips to the backend, so it gets 10 seconds instead of
        // the 5 that QTRY_VERIFY allows by default. The login screen may outlive the first sight
        // of the home screen for a moment, which is why its absence is polled as well.
        QTRY_VERIFY_WITH_TIMEOUT(app.shows("home.screen"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(app), 10000);
        QTRY_VERIFY(!app.find("login.screen"));
        QVERIFY(!app.text("home.account.name").isEmpty());
        QCOMPARE(app.text("home.account.email"), teacher);
        QVERIFY(!app.shows("home.permissionNotice"));
        QVERIFY(m_keychain->items.contains(KeyValueStore::sessionKey()));
        // The typed password is never kept.
        for (const QString &value : std::as_const(m_keychain->items))
            QVERIFY(!value.contains(password));
    }

    void f11TogglesFullScreenOnAnyScreenAndOnlyWithoutModifiers()
    {
        AppDriver app(overrides());
        QTRY_VERIFY(app.shows("login.screen"));
        app.key(Qt::Key_F11);
        QTRY_COMPARE(m_window->sets, QList<bool>{true});
        app.key(Qt::Key_F11, Qt::ControlModifier);
        // That something does not happen cannot be polled for, so the test gives a wrong toggle 50
        // ms to show up and then checks that the list still has its single entry.
        QTest::qWait(50);
        QCOMPARE(m_window->sets.size(), 1);
        app.key(Qt::Key_F11);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's argument at the comma inside the braces.
        QTRY_COMPARE(m_window->sets, (QList<bool>{true, false}));
    }

    void theCourseFilterNarrowsTheGrid()
    {
        auto app = signedInApp(teacher);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        QTRY_VERIFY(app->shows("liveTests.filter"));
        // Taken before any filter is chosen; the narrowed count must be below it, and clearing the
        // filter must bring it back.
        const int all = app->find("liveTests.grid")->property("count").toInt();
        QVERIFY(app->find("liveTests.filter.all")->property("selected").toBool());

        QList<QQuickItem *> chips = app->findAll("liveTests.filter.crs-");
        QVERIFY(chips.size() > 1);
        QQuickItem *chip = chips.first();
        // Cuts the fixed prefix off the object name, so a chip named "liveTests.filter.crs-eng9"
        // gives the course id "crs-eng9".
        const QString courseId = chip->objectName().mid(QStringLiteral("liveTests.filter.").size());
        const QString chipName = chip->objectName();
        app->click(chip);
        // The chip is looked up again by name because choosing a filter may rebuild the chips, and
        // the old pointer would then dangle.
        QTRY_VERIFY(app->find(chipName) && app->find(chipName)->property("selected").toBool());
        QVERIFY(!app->find("liveTests.filter.all")->property("selected").toBool());
        QQuickItem *grid = app->find("liveTests.grid");
        QTRY_VERIFY(grid->property("count").toInt() < all);
        QVERIFY(grid->property("count").toInt() > 0);
        // Exactly the coaching's tests of the chosen course are left, each as a tile carrying the course.
        QCOMPARE(grid->property("count").toInt(), testsOf("co-sunrise", courseId));
        // The count property speaks for the grid's model, this for the tiles really visible. The
        // two can be equal only if all remaining tiles fit in the window, which the default size
        // of 1440 x 900 has to allow.
        QTRY_COMPARE(shownTilesWithCourse(*app, courseId), grid->property("count").toInt());
        app->click("liveTests.filter.all");
        QTRY_COMPARE(grid->property("count").toInt(), all);
    }

    void signInMessages_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<QString>("message");
        // Both the empty address and the one made of spaces expect the same local message, so
        // spaces alone count as no address.
        QTest::newRow("empty email") << "" << password << l10n().enterEmailPassword();
        QTest::newRow("email of spaces") << "   " << password << l10n().enterEmailPassword();
        QTest::newRow("empty password") << teacher << "" << l10n().enterEmailPassword();
        QTest::newRow("wrong password") << teacher << "not-the-password"
                                        << "Wrong email or password.";
    }
    void signInMessages()
    {
        QFETCH(QString, email);
        QFETCH(QString, typedPassword);
        QFETCH(QString, message);
        AppDriver app(overrides());
        QTRY_VERIFY(app.shows("login.screen"));
        app.signIn(email, typedPassword);
        QTRY_COMPARE_WITH_TIMEOUT(app.text("login.error"), message, 10000);
        QVERIFY(app.shows("login.errorBox"));
        // The button has to become usable again after a refusal, or a second attempt would be
        // impossible.
        QTRY_VERIFY(app.find("login.submit")->isEnabled());
        // A refused sign-in keeps what was typed.
        QCOMPARE(app.text("login.email"), email);
        QCOMPARE(app.text("login.password"), typedPassword);
        QVERIFY(!m_keychain->items.contains(KeyValueStore::sessionKey()));
    }

    void theKeyboardAloneSignsInAndThePasswordCanBeShown()
    {
        AppDriver app(overrides());
        QTRY_VERIFY(app.shows("login.screen"));
        QQuickItem *passwordField = app.find("login.password");
        QVERIFY(app.type("login.email", teacher));

        // Enter moves on to the password and sends nothing yet.
        app.key(Qt::Key_Return);
        QTRY_VERIFY(passwordField->hasActiveFocus());
        QVERIFY(!app.shows("login.errorBox"));
        app.keys(password);
        QCOMPARE(app.text("login.password"), password);
        // One bullet character for each character of the password, so the masked text must match
        // it in length.
        const QString hidden(password.size(), QChar(0x2022));
        QCOMPARE(passwordField->property("displayText").toString(), hidden);

        // The eye shows the password and hides it again, and the typing goes on where it was.
        app.click("login.togglePassword");
        QTRY_COMPARE(passwordField->property("displayText").toString(), password);
        QVERIFY(passwordField->hasActiveFocus());
        app.click("login.togglePassword");
        QTRY_COMPARE(passwordField->property("displayText").toString(), hidden);
        QVERIFY(passwordField->hasActiveFocus());

        // Tab reaches the eye after the field, Space shows the password, Shift+Tab goes back to the field.
        app.key(Qt::Key_Tab);
        QTRY_VERIFY(app.find("login.togglePassword")->hasActiveFocus());
        app.key(Qt::Key_Space);
        QTRY_COMPARE(passwordField->property("displayText").toString(), password);
        app.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(passwordField->hasActiveFocus());

        // Enter in the password signs in.
        app.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(app.shows("home.screen"), 10000);
        QCOMPARE(app.container()->sessionOrEmpty().email(), teacher);
    }

    void anExpiredSessionEndsAtTheSignIn_data()
    {
        QTest::addColumn<bool>("refreshRefused");
        QTest::newRow("a request answered 401") << false;
        QTest::newRow("the refresh refused") << true;
    }
    void anExpiredSessionEndsAtTheSignIn()
    {
        QFETCH(bool, refreshRefused);
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setReply("/graphql", ScriptedReply::raw(401, {}));
        server.setReply("/auth/v1/token",
                        ScriptedReply::json(400, {{"error_code", "refresh_token_not_found"}}));
        server.setReply("/auth/v1/logout", ScriptedReply::raw(204, {}, {}));
        // A session about to expire is refreshed before its first request.
        auto app = appOn(server, refreshRefused ? 10 : 3600);
        if (!refreshRefused) {
            QTRY_VERIFY_WITH_TIMEOUT(app->shows("liveTests.error"), 10000);
            QQuickItem *pane = app->find("liveTests.error");
            QCOMPARE(AppDriver::findBelow(pane, "error.message")->property("text").toString(),
                     l10n().sessionExpired());
            // Signing in again is the only way on: no retry of a request that cannot succeed.
            QVERIFY(!AppDriver::findBelow(pane, "error.retry"));
            QQuickItem *signIn = AppDriver::findBelow(pane, "error.signIn");
            QVERIFY(signIn);
            QCOMPARE(signIn->property("text").toString(), l10n().signInButton());
            QVERIFY(app->container()->hasSession());
            app->click(signIn);
        }
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("login.screen"), 10000);
        QTRY_VERIFY(!app->find("home.screen"));
        QVERIFY(!app->container()->hasSession());
        QTRY_VERIFY(!m_keychain->items.contains(KeyValueStore::sessionKey()));
        // A 401 on a data request must not set off a refresh, hence 0 in that case. In the other,
        // a refused refresh must not be tried again, hence exactly 1.
        QCOMPARE(server.count("/auth/v1/token"), refreshRefused ? 1 : 0);
    }

    void theHomeScreenComesBackFromAFailingBackend()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setReply("/graphql", ScriptedReply::raw(502, "<html/>", "text/html"));
        auto app = appOn(server);
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("liveTests.error"), 10000);
        QQuickItem *pane = app->find("liveTests.error");
        // An outage says nothing about the session, so this pane must not offer signing in, unlike
        // the one after a 401.
        QVERIFY(!AppDriver::findBelow(pane, "error.signIn"));
        const QString message = AppDriver::findBelow(pane, "error.message")->property("text").toString();
        QVERIFY(!message.isEmpty());
        QVERIFY(message != l10n().sessionExpired());
        // All later counts build on this one: 1 failed load, 2 after the retry, 3 after the
        // refresh button and 4 after the pull. A duplicate or automatic reload anywhere would
        // break the next comparison.
        const int failedLoads = requestsFor(server, "Quorvant_tutorLiveTests");
        QCOMPARE(failedLoads, 1); // nothing retries by itself

        // "Try again" asks once more, and the tests show.
        server.setReply("/graphql", ScriptedReply::json(200, workingAnswer()));
        QQuickItem *retry = AppDriver::findBelow(pane, "error.retry");
        QVERIFY(retry);
        QCOMPARE(retry->property("text").toString(), l10n().tryAgain());
        app->click(retry);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        QVERIFY(!app->shows("liveTests.error"));
        QCOMPARE(requestsFor(server, "Quorvant_tutorLiveTests"), failedLoads + 1);

        // The refresh button reloads the list on screen.
        app->click("home.refresh");
        QTRY_COMPARE(requestsFor(server, "Quorvant_tutorLiveTests"), failedLoads + 2);
        QTRY_VERIFY(liveTestsShown(*app));

        // Pulling the grid down past the mark reloads the tests.
        QQuickItem *grid = app->find("liveTests.grid");
        // A press on a grid that is still moving would stop that movement rather than begin a new
        // drag, so the test waits for it to rest.
        QTRY_VERIFY(!grid->property("moving").toBool());
        const QPoint from = grid->mapToScene(QPointF(grid->width() / 2, 40)).toPoint();
        QTest::mousePress(app->view(), Qt::LeftButton, Qt::NoModifier, from);
        // The pull is made of 24 moves of 10 pixels, 16 ms apart, ending 240 pixels below the
        // press. A single jump would not resemble a drag, which a flickable item recognises from
        // successive moves.
        for (int dy = 10; dy <= 240; dy += 10)
            QTest::mouseMove(app->view(), from + QPoint(0, dy), 16);
        QTest::mouseRelease(app->view(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 240), 16);
        QTRY_COMPARE(requestsFor(server, "Quorvant_tutorLiveTests"), failedLoads + 3);
        QTRY_VERIFY(liveTestsShown(*app));
        QVERIFY(app->container()->hasSession());
    }

    void aFailedCoachingSwitchSaysWhyAndKeepsTheCoaching()
    {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.setReply("/graphql", ScriptedReply::json(200, workingAnswer()));
        auto app = appOn(server);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        app->click("home.account");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("settings.switchCoaching"), 10000);
        // The coaching's name comes from a request of its own. Waiting for it here keeps that
        // request out of the count taken next.
        QTRY_COMPARE(app->text("settings.coaching"), QStringLiteral("North"));

        // The current coaching is no switch: nothing is sent.
        const int before = server.count("/graphql");
        app->click("settings.switchCoaching");
        QTRY_VERIFY(app->shows("coaching.c1"));
        app->click("coaching.c1");
        QTRY_VERIFY(!app->shows("coaching.c1"));

        // The other one is refused: the reason shows and the coaching stays.
        server.enqueue("/graphql", ScriptedReply::json(200, QJsonDocument::fromJson(
                                                                R"({"errors": [{"message": "Not a member"}]})")
                                                                .object()));
        app->click("settings.switchCoaching");
        QTRY_VERIFY(app->shows("coaching.c2"));
        app->click("coaching.c2");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("toast"), 10000);
        QCOMPARE(app->text("toast.text"), QStringLiteral("Not a member"));
        QCOMPARE(server.count("/graphql"), before + 1);
        QVERIFY(server.requests("/graphql").last().json().value("query").toString().startsWith("mutation"));
        // New tokens would be needed only for a switch that succeeded, so a refusal must leave the
        // token endpoint untouched.
        QCOMPARE(server.count("/auth/v1/token"), 0);
        QCOMPARE(app->container()->sessionOrEmpty().companyIdText(), QStringLiteral("c1"));
        QCOMPARE(app->text("settings.coaching"), QStringLiteral("North"));
    }

    void anAccountWithoutACoachingIsSignedOutOnTheSameScreen()
    {
        AppDriver app(overrides());
        QTRY_VERIFY(app.shows("login.screen"));
        // A QPointer turns null when its item is destroyed. Together with the comparison below it
        // proves that the very same screen stayed, rather than a new one that happens to look
        // alike.
        QPointer<QQuickItem> screen = app.find("login.screen");
        app.signIn(noCoachingAccount, password);
        QTRY_COMPARE_WITH_TIMEOUT(app.text("login.error"), l10n().noCoaching(), 10000);
        QVERIFY(!screen.isNull());
        QCOMPARE(app.find("login.screen"), screen.data());
        QVERIFY(!app.find("home.screen"));
        QVERIFY(!app.container()->hasSession());
        QTRY_VERIFY(!m_keychain->items.contains(KeyValueStore::sessionKey()));
        QCOMPARE(app.text("login.email"), noCoachingAccount);
    }

    void anAccountThatMayNotHostSeesTheNoticeAndStillTheTests()
    {
        auto app = signedInApp(viewer);
        QTRY_VERIFY(app->shows("home.permissionNotice"));
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        // The notice only informs: the start button stays enabled for this account.
        QVERIFY(app->find("liveTest.start")->isEnabled());
    }

    void pastResultsShowStatusAndAveragesOnlyForFinishedRuns()
    {
        auto app = signedInApp(teacher);
        app->click("home.tab.past");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("pastResults.list"), 10000);
        QVERIFY(!app->find("liveTests.tab"));

        int finishedWithAverage = 0;
        QSet<SessionStatus> statuses;
        QTRY_VERIFY(!app->findAll("pastRun.").isEmpty());
        for (QQuickItem *tile : app->findAll("pastRun.")) {
            // Parts such as "pastRun.average" match the same name pattern but have no session
            // property, so only the tiles themselves go on to the checks.
            const QVariant value = tile->property("session");
            if (!value.isValid())
                continue;
            const auto session = value.value<LiveTestSession>();
            statuses.insert(session.status);
            QQuickItem *average = AppDriver::findBelow(tile, "pastRun.average");
            QQuickItem *status = AppDriver::findBelow(tile, "pastRun.status");
            QQuickItem *chevron = AppDriver::findBelow(tile, "pastRun.chevron");
            QVERIFY(average && status && chevron);
            QVERIFY(status->isVisible());
            QCOMPARE(status->property("status").toInt(), int(session.status));
            // The pill says what the run's status is (overlapping enum names once made a cancelled run read
            // "In lobby").
            const QHash<SessionStatus, QString> labels{
                {SessionStatus::Lobby, QStringLiteral("In lobby")},
                {SessionStatus::Running, QStringLiteral("Running")},
                {SessionStatus::Finished, QStringLiteral("Finished")},
                {SessionStatus::Cancelled, QStringLiteral("Cancelled")}};
            // value() gives an empty string for a status missing from the table, so a new status
            // with a label fails here until it is added.
            QCOMPARE(status->property("label").toString(), labels.value(session.status));
            if (average->isVisible()) {
                QCOMPARE(session.status, SessionStatus::Finished);
                QVERIFY(session.averagePercent.has_value());
                ++finishedWithAverage;
            } else {
                // With the branch above this makes a two-way rule: an average shows exactly when
                // the run is finished and has a value. A finished run without one hides it, and so
                // does a cancelled run.
                QVERIFY(session.status != SessionStatus::Finished || !session.averagePercent);
            }
            // Every run opens: a finished or cancelled one its result, one in its lobby or running the run.
            QVERIFY(chevron->opacity() > 0);
        }
        // Guards against a loop that proved nothing: the demo data must hold a finished run with
        // an average and at least two different statuses.
        QVERIFY(finishedWithAverage > 0);
        QVERIFY(statuses.size() > 1);

        // Back on the first tab the filter and the list start afresh.
        app->click("home.tab.live");
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        QVERIFY(!app->find("pastResults.tab"));
    }

    void settingsTextSizeSoundsCoachingAndSignOut()
    {
        auto app = signedInApp(teacher);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(*app), 10000);
        QQuickItem *title = app->find("home.title");
        QQuickItem *tileTitle = app->find("liveTest.title");
        const qreal titleSize = fontSize(title);
        const qreal tileSize = fontSize(tileTitle);

        app->click("home.account");
        QTRY_VERIFY(app->shows("settings.dialog"));
        QTRY_VERIFY(app->find("settings.textSize.100")->property("selected").toBool());

        // 175 %: every text at once, without waiting for anything.
        app->click("settings.textSize.175");
        // Checked without polling on purpose, since the new size must apply within the click
        // itself. The tolerance of 1 leaves room for font sizes rounded to whole numbers.
        QVERIFY(qAbs(fontSize(title) - titleSize * 1.75) <= 1);
        QVERIFY(qAbs(fontSize(tileTitle) - tileSize * 1.75) <= 1);
        QVERIFY(app->find("settings.textSize.175")->property("selected").toBool());
        QTRY_VERIFY(m_keychain->items.value(KeyValueStore::settingsKey()).contains("\"textScale\":1.75"));

        // Sounds off and on again.
        QVERIFY(app->find("settings.sounds")->property("checked").toBool());
        app->click("settings.sounds");
        QTRY_VERIFY(app->container()->settings().muted);
        QVERIFY(!app->find("settings.sounds")->property("checked").toBool());
        QTRY_VERIFY(m_keychain->items.value(KeyValueStore::settingsKey()).contains("\"muted\":true"));
        app->click("settings.sounds");
        QTRY_VERIFY(!app->container()->settings().muted);

        // Switching coaching reloads the live tests with the other coaching's tests.
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("settings.switchCoaching"), 10000);
        QTRY_COMPARE(app->text("settings.coaching"), QStringLiteral("Sunrise Coaching Centre"));
        LoadedEntry *tests = app->container()->entries()->findLoaded("liveTests");
        QVERIFY(tests);
        const int loadsBefore = tests->loadCount();
        app->click("settings.switchCoaching");
        QTRY_VERIFY(app->shows("coaching.co-lakeside"));
        // This absence means something only because the list is known to be filled: the line
        // before has already seen another coaching in it.
        QVERIFY(!app->find("coaching.co-oldtown"));
        app->click("coaching.co-lakeside");
        QTRY_COMPARE_WITH_TIMEOUT(app->container()->sessionOrEmpty().companyIdText(),
                                  QStringLiteral("co-lakeside"), 10000);
        // The count is checked before the status because the status may still be Ready from the
        // first coaching's load. Exactly one more load also rules out a second reload caused by
        // the same switch.
        QTRY_COMPARE(tests->loadCount(), loadsBefore + 1);
        QTRY_COMPARE_WITH_TIMEOUT(tests->status(), LoadedEntry::Status::Ready, 10000);
        QTRY_COMPARE(app->text("settings.coaching"), QStringLiteral("Lakeside Tutorials"));
        QVERIFY(app->shows("settings.dialog"));
        const QVariantList cards = tests->value().toList();
        QCOMPARE(cards.size(), testsOf("co-lakeside"));
        // Together with the matching number of cards this shows that the list was replaced, with
        // no test of the former coaching left in it.
        for (const QVariant &card : cards)
            QVERIFY(card.value<LiveTestCard>().courseIds.contains("crs-eng9"));

        // A token refresh of the same coaching reloads nothing.
        const int loadsAfterSwitch = tests->loadCount();
        // waitFor() runs the event loop until the refresh has finished, so the load count after it
        // is final enough to compare directly. The check for a value makes sure the refresh really
        // succeeded; a failed one would prove nothing.
        QVERIFY(QCoro::waitFor(app->container()->sessionController()->refresh()).has_value());
        QCOMPARE(tests->loadCount(), loadsAfterSwitch);

        app->click("settings.signOut");
        QTRY_VERIFY_WITH_TIMEOUT(app->shows("login.screen"), 10000);
        QTRY_VERIFY(!app->find("home.screen"));
        QVERIFY(!app->container()->hasSession());
        // The settings belong to the panel, not to the account.
        QCOMPARE(app->container()->settings().textScale, 1.75);
    }

    void theDesktopTextSizeTimesTheSettingScalesEveryText()
    {
        // Has to come before the app is built, because the sizes are expected to be right from the
        // first frame.
        Platform::registerScreenInfo(std::make_unique<OneDisplay>(1.5));
        App::Overrides o = overrides();
        o.initialSettings.textScale = 1.25;
        AppDriver app(std::move(o));
        QTRY_VERIFY(app.shows("login.screen"));
        // From the first frame: display small (38) and body large (18) at 1.5 x 1.25.
        QCOMPARE(fontSize(app.find("login.title")), qreal(std::lround(38 * 1.875)));
        QCOMPARE(fontSize(app.find("login.hint")), qreal(std::lround(18 * 1.875)));
        // The theme is one instance for the whole process and outlives this app, so the factor is
        // put back to keep later tests at normal size.
        Theme::instance()->setPlatformTextScale(1.0);
    }

    void aRestartKeepsTheSessionAndTheSettings()
    {
        {
            auto app = signedInApp(teacher);
            app->click("home.account");
            QTRY_VERIFY(app->shows("settings.dialog"));
            app->click("settings.textSize.125");
            // The app may be closed only once the setting has reached the keychain, as the restart
            // reads it from there.
            QTRY_VERIFY(m_keychain->items.value(KeyValueStore::settingsKey()).contains("\"textScale\":1.25"));
        }
        AppDriver again(restartOverrides());
        QTRY_VERIFY_WITH_TIMEOUT(again.shows("home.screen"), 10000);
        QVERIFY(!again.find("login.screen"));
        QCOMPARE(again.container()->settings().textScale, 1.25);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(again), 10000);
        QCOMPARE(again.text("home.account.email"), teacher);
    }

    void anExpiredStoredSessionOpensHomeAndIsRefreshedOnTheFirstRequest()
    {
        {
            auto app = signedInApp(teacher);
            QTRY_VERIFY(m_keychain->items.contains(KeyValueStore::sessionKey()));
        }
        // Writes still under way when the program ended land first.
        QTest::qWait(200);
        // Changes only the expiry and writes the rest of the stored session back as it was, so the
        // restarted program still has a refresh token the backend accepts.
        QJsonObject stored =
            QJsonDocument::fromJson(m_keychain->items.value(KeyValueStore::sessionKey()).toUtf8()).object();
        // The refresh token is new at every refresh (an access token made within the same second may repeat).
        const QString oldToken = stored.value("refreshToken").toString();
        // Ten minutes in the past, written as local time without a zone suffix.
        stored.insert("expiresAt",
                      QDateTime::currentDateTime().addSecs(-600).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
        m_keychain->items.insert(KeyValueStore::sessionKey(),
                                 QString::fromUtf8(QJsonDocument(stored).toJson()));

        AppDriver again(restartOverrides());
        QTRY_VERIFY_WITH_TIMEOUT(again.shows("home.screen"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(liveTestsShown(again), 10000);
        // The home screen opens on the stored session, so the new token is polled for. The
        // keychain must then hold that same token, or the next restart would start from the one
        // already replaced.
        QTRY_VERIFY(again.container()->sessionOrEmpty().refreshToken() != oldToken);
        const QString newToken = again.container()->sessionOrEmpty().refreshToken();
        QVERIFY(!again.container()->sessionOrEmpty().expiresWithin(std::chrono::seconds(60)));
        QTRY_VERIFY(m_keychain->items.value(KeyValueStore::sessionKey()).contains(newToken));
    }
};

// Supplies main() with a GUI application and runs the private slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstTeacherApp)
#include "tst_teacherapp.moc"
