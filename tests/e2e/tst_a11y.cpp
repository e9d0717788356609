// What a screen reader finds on every screen of the real program against the demo backend: each control that
// takes input has a role and a name, and a teacher can sign in, change the settings and start a test by
// finding controls through the accessibility tree by their names alone.
#include "a11ytree.h"
#include "appdriver.h"
#include "demosession.h"
#include "fakeplatform.h"

#include "api/livetestapi.h"
#include "api/livetestsession.h"
#include "core/platform/platform.h"
#include "demobackend.h"
#include "demoworld.h"
#include "l10n/l10n.h"
#include "live/runargs.h"
#include "liverun.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "runengine.h"
#include "store/settingscontroller.h"

#include <QCoroTask>
#include <QTest>

using namespace qv;
using Role = QAccessible::Role;

namespace {

QCoro::Task<LiveTestSession> startRun(LiveTestApi *api, QString testId)
{
    LiveTestSession session = co_await api->start(testId, std::nullopt, true);
    co_return session;
}

bool waitShows(AppDriver &app, const QString &name, int ms = 10000)
{
    return QTest::qWaitFor([&] { return app.shows(name); }, ms);
}

} // namespace

class TstA11y : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<demo::DemoBackend> m_backend;
    // Every unnamed control met so far, with the screen it was on.
    QStringList m_offenders;

    void startBackend(double timeScale = 0.01)
    {
        demo::DemoOptions options = fastDemoOptions(0, timeScale);
        options.classSize = 6;
        m_backend = std::make_unique<demo::DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
    }

    // A control (or heading, or message) that the screen must offer a screen reader, by role and name.
    struct Known {
        Role role;
        QString name;
    };

    // Notes what a screen reader could not name on the screen now showing, and which of the screen's known
    // nodes it cannot find at all: a tree that lacks them (empty, or still the last screen's) has nothing to
    // audit. The test fails at its end with the whole list.
    void audit(AppDriver &app, const QString &screen, const QList<Known> &known)
    {
        const auto missing = [&] {
            QStringList out;
            for (const Known &k : known) {
                if (!a11y::find(app.view(), k.name, k.role))
                    out << QStringLiteral("%1 \"%2\"")
                               .arg(QString::fromLatin1(QMetaEnum::fromType<Role>().valueToKey(k.role)),
                                    k.name);
            }
            return out;
        };
        if (!QTest::qWaitFor([&] { return missing().isEmpty(); }, 10000))
            m_offenders << screen + QStringLiteral(": a screen reader finds no ") +
                               missing().join(QStringLiteral(", "));
        // Let entrances and layouts settle, so the tree is the one the teacher meets.
        QTest::qWait(300);
        for (const QString &offender : a11y::unnamedControls(app.view()))
            m_offenders << screen + QStringLiteral(": ") + offender;
    }

    // Notes where Tab goes round the screen's controls in another order than a screen reader reads them.
    void auditTabOrder(AppDriver &app, const QString &screen)
    {
        const QStringList reading = a11y::focusableNames(app.view());
        const QStringList tabbed = a11y::tabOrder(app.view());
        const qsizetype start = tabbed.isEmpty() ? -1 : reading.indexOf(tabbed.constFirst());
        const QStringList round = start > 0 ? reading.mid(start) + reading.first(start) : reading;
        if (tabbed != round)
            m_offenders << QStringLiteral("%1: Tab goes %2, reading goes %3")
                               .arg(screen, tabbed.join(QStringLiteral(" > ")),
                                    reading.join(QStringLiteral(" > ")));
    }

    void verifyAudit()
    {
        QVERIFY2(m_offenders.isEmpty(),
                 qPrintable(QStringLiteral("\n") + m_offenders.join(QLatin1Char('\n'))));
    }

    QAccessibleInterface *named(AppDriver &app, const QString &name, Role role)
    {
        QAccessibleInterface *found = a11y::waitFor(app.view(), name, role);
        if (!found)
            qWarning().noquote() << "a screen reader finds no" << name << "among"
                                 << a11y::names(app.view(), role).join(QStringLiteral(" | "));
        return found;
    }

private slots:
    void initTestCase() { a11y::activate(); }

    void init()
    {
        m_offenders.clear();
        FakePlatform::install();
    }

    void cleanup()
    {
        m_backend.reset();
        Platform::reset();
    }

    void signInHomeAndSettingsNameEveryControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("textScale");
        QTest::newRow("1440x900") << QSize(1440, 900) << 1.0;
        QTest::newRow("1024x640 at 175 %") << QSize(1024, 640) << 1.75;
    }

    void signInHomeAndSettingsNameEveryControl()
    {
        QFETCH(QSize, size);
        QFETCH(double, textScale);
        startBackend();
        const QString teacher = m_backend->world().accountByEmail(demoTeacher)->fullName;
        AppDriver app(demoOverrides(*m_backend, textScale), size);
        QVERIFY(waitShows(app, "login.screen"));
        audit(app, "sign-in",
              {{Role::EditableText, "Email"},
               {Role::EditableText, "Password"},
               {Role::Button, "Show password"},
               {Role::Button, "Sign in"}});
        auditTabOrder(app, "sign-in");

        app.signIn(demoTeacher, QStringLiteral("not the password"));
        QVERIFY(waitShows(app, "login.errorBox"));
        // The error is read out as an alert.
        audit(app, "sign-in with an error",
              {{Role::AlertMessage, "Wrong email or password."}, {Role::Button, "Sign in"}});

        app.signIn(demoTeacher, demo::DemoBackend::demoPassword);
        QVERIFY(QTest::qWaitFor([&] { return !app.findAll("liveTest.start").isEmpty(); }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return !app.find("login.screen"); }, 5000));
        audit(app, "home, live tests",
              {{Role::Button, "Refresh"},
               {Role::Button, teacher},
               {Role::PageTab, "Live tests"},
               {Role::PageTab, "Past results"},
               {Role::RadioButton, "All courses"},
               {Role::Button, "Start Science Olympiad Warm-up"}});
        auditTabOrder(app, "home, live tests");

        app.click("home.tab.past");
        QVERIFY(waitShows(app, "pastResults.list"));
        audit(app, "home, past results",
              {{Role::PageTab, "Past results"}, {Role::Button, "Science Olympiad Warm-up"}});

        app.click("home.account");
        QVERIFY(waitShows(app, "settings.switchCoaching"));
        audit(app, "settings",
              {{Role::Button, "Close"},
               {Role::CheckBox, "Sounds"},
               {Role::CheckBox, "Sign out after each test"},
               {Role::RadioButton, "150%"},
               {Role::Button, "Switch coaching"},
               {Role::Button, "Sign out"}});
        app.click("settings.switchCoaching");
        QVERIFY(waitShows(app, "coaching.co-lakeside"));
        audit(app, "coaching picker",
              {{Role::RadioButton, "Sunrise Coaching Centre"}, {Role::RadioButton, "Lakeside Tutorials"}});
        app.key(Qt::Key_Escape);
        verifyAudit();
    }

    void emptyAndErrorPanesNameEveryControl()
    {
        startBackend();
        // No tests at all: the empty pane.
        m_backend->world().tests.clear();
        auto app = signedInToDemo(*m_backend);
        QVERIFY(waitShows(*app, "liveTests.empty"));
        audit(*app, "no live tests", {{Role::Heading, "No live tests yet"}, {Role::Button, "Refresh"}});

        // The backend gone: the error pane and its retry.
        m_backend.reset();
        app->click("home.refresh");
        QVERIFY(waitShows(*app, "liveTests.error", 20000));
        audit(*app, "live tests failed",
              {{Role::Heading, "Something went wrong"}, {Role::Button, "Try again"}});
        verifyAudit();
    }

    void pickerAndAutoPanelNameEveryControl()
    {
        startBackend();
        auto app = signedInToDemo(*m_backend);
        QVERIFY(QTest::qWaitFor([&] { return app->shows("liveTest.lt-mixed"); }, 10000));
        app->click(AppDriver::findBelow(app->find("liveTest.lt-mixed"), "liveTest.start"));
        QVERIFY(waitShows(*app, "picker.content"));
        audit(*app, "audience picker",
              {{Role::Button, "Back to live tests"},
               {Role::RadioButton, "All students of the courses"},
               {Role::RadioButton, "Pick batches"},
               {Role::CheckBox, "Show the answer by itself"},
               {Role::CheckBox, "Next question by itself"},
               {Role::RadioButton, "When I press Start"},
               {Role::Button, "Open lobby and invite"}});
        app->click("audience.whole");
        QVERIFY(waitShows(*app, "audience.courses"));
        audit(*app, "audience picker, whole course",
              {{Role::CheckBox, "Physics · Class 11"},
               {Role::CheckBox, "Chemistry · Class 11"},
               {Role::CheckBox, "Mathematics · Class 11"}});
        app->click("audience.batches");
        QVERIFY(waitShows(*app, "batch.b-phy-ma"));
        audit(*app, "audience picker, batches",
              {{Role::Heading, "Physics · Class 11"},
               {Role::Button, "Select all, Physics · Class 11"},
               {Role::CheckBox, "Morning B, 6 students"},
               {Role::CheckBox, "Weekend, 6 students"}});
        for (const char *toggle : {"auto.reveal.switch", "auto.next.switch"}) {
            QQuickItem *item = app->find(QString::fromLatin1(toggle));
            QVERIFY(item);
            app->ensureVisible(item);
            if (!item->property("checked").toBool())
                app->click(item);
        }
        QVERIFY(waitShows(*app, "auto.pause.8"));
        audit(*app, "auto panel", {{Role::RadioButton, "8 s"}, {Role::CheckBox, "Next question by itself"}});
        verifyAudit();
    }

    void stagePhasesNameEveryControl()
    {
        startBackend(1);
        auto app = signedInToDemo(*m_backend);
        const LiveTestSession session =
            QCoro::waitFor(startRun(app->container()->liveTestApi(), QStringLiteral("lt-motion")));
        const RunArgs args{session.id, session.title, session.questionCount, session.invited};
        app->container()->router()->replace(Routes::run(session.id), QVariant::fromValue(args));

        QVERIFY(waitShows(*app, "lobby.start"));
        QVERIFY(QTest::qWaitFor([&] { return !app->findAll("j-").isEmpty(); }, 10000));
        audit(*app, "lobby",
              {{Role::Button, "Close"},
               {Role::Button, "Mute sounds"},
               {Role::Button, "Full screen"},
               {Role::Button, "Cancel test"},
               {Role::Button, "Send again"},
               {Role::Button, "Start · question 1"}});
        app->click("lobby.start");
        QVERIFY(waitShows(*app, "question.lock"));
        audit(*app, "question",
              {{Role::Button, "Lock now"},
               {Role::Button, "Reveal answer"},
               {Role::Button, "End test now, Cancel test"}});
        QVERIFY(waitShows(*app, "question.reveal"));
        app->click("question.reveal");
        QVERIFY(waitShows(*app, "question.next"));
        audit(*app, "reveal", {{Role::Heading, "Who answered what"}, {Role::Button, "Next question"}});

        app->click("stage.menu");
        QVERIFY(waitShows(*app, "stage.menu.cancel"));
        audit(*app, "stage menu", {{Role::Button, "End test now, Cancel test"}});
        QTest::qWait(300);
        app->click("stage.menu.cancel");
        QVERIFY(waitShows(*app, "confirm.ok"));
        audit(*app, "confirmation",
              {{Role::Heading, "Cancel this test?"},
               {Role::Button, "Keep going"},
               {Role::Button, "Cancel test"}});
        QTest::qWait(300);
        app->click("confirm.ok");
        QVERIFY(waitShows(*app, "cancelled.panel"));
        audit(*app, "cancelled", {{Role::Heading, "Test cancelled"}, {Role::Button, "Back to live tests"}});
        verifyAudit();
    }

    void resultScreensNameEveryControl()
    {
        startBackend();
        auto app = signedInToDemo(*m_backend);
        // A cancelled run has no report: the message says so, and a screen reader announces it.
        app->container()->router()->push(QStringLiteral("/results/run-1004"));
        QVERIFY(waitShows(*app, "result.nobody"));
        app->click("result.download");
        QVERIFY(QTest::qWaitFor([&] { return app->shows("toast.text"); }, 10000));
        // A screen reader announces it.
        audit(*app, "report message",
              {{Role::Notification, "The report could not be downloaded (HTTP 404)."},
               {Role::Button, "Download report"}});
        // The message bar sits over the bottom of the screens to come; let it go.
        QVERIFY(QTest::qWaitFor([&] { return !app->shows("toast.text"); }, 15000));

        // In its place (a screen stacked on another would leave the first one's items to be found), a run
        // with a report.
        app->container()->router()->replace(QStringLiteral("/results/run-1003"));
        QVERIFY(waitShows(*app, "result.body"));
        QVERIFY(QTest::qWaitFor([&] { return !app->shows("result.nobody"); }, 5000));
        audit(*app, "result",
              {{Role::Button, "Back"},
               {Role::Button, "Download report"},
               {Role::Button, "Play results show"},
               {Role::Table, "Leaderboard"}});

        app->container()->router()->push(QStringLiteral("/results/run-1003/show"));
        QVERIFY(waitShows(*app, "show.skip"));
        audit(*app, "results show", {{Role::Button, "Skip"}, {Role::Button, "Mute sounds"}});
        app->click("show.skip");
        QVERIFY(waitShows(*app, "show.playAgain"));
        audit(*app, "results show, done",
              {{Role::Button, "Play again"},
               {Role::Button, "Full leaderboard"},
               {Role::Button, "Report"},
               {Role::Button, "Close"}});
        app->click("show.fullLeaderboard");
        QVERIFY(waitShows(*app, "leaderboard.dialog.table"));
        audit(*app, "leaderboard", {{Role::StaticText, "Leaderboard"}, {Role::Button, "Close"}});
        verifyAudit();
    }

    // Signs in, makes the text larger, turns the sounds off and signs out, with nothing but what a screen
    // reader offers: controls found by role and name, pressed through their accessible press action, and
    // fields given the focus through the tree, then typed into.
    void aTeacherSignsInChangesSettingsAndSignsOutByNamesAlone()
    {
        startBackend();
        AppDriver app(demoOverrides(*m_backend), QSize(1440, 900));
        QWindow *window = app.view();
        QVERIFY(waitShows(app, "login.screen"));

        QVERIFY(a11y::typeInto(window, named(app, l10n().emailLabel(), Role::EditableText), demoTeacher));
        QVERIFY(a11y::typeInto(window, named(app, l10n().passwordLabel(), Role::EditableText),
                               demo::DemoBackend::demoPassword));
        QVERIFY(a11y::press(named(app, l10n().signInButton(), Role::Button)));

        // The account button, named after the teacher, opens the settings.
        const QString teacher = m_backend->world().accountByEmail(demoTeacher)->fullName;
        QVERIFY(a11y::press(named(app, teacher, Role::Button)));
        QAccessibleInterface *larger = named(app, QStringLiteral("150%"), Role::RadioButton);
        QVERIFY(larger);
        QVERIFY(!larger->state().checked);
        QVERIFY(a11y::press(larger));
        QTRY_COMPARE(app.container()->settingsController()->settings().textScale, 1.5);
        QTRY_VERIFY([&] {
            QAccessibleInterface *chosen = a11y::find(window, QStringLiteral("150%"));
            return chosen && chosen->state().checked;
        }());

        QAccessibleInterface *sounds = named(app, l10n().soundsTitle(), Role::CheckBox);
        QVERIFY(sounds && sounds->state().checked);
        QVERIFY(a11y::press(sounds));
        QTRY_VERIFY(app.container()->settingsController()->settings().muted);

        QVERIFY(a11y::press(named(app, l10n().signOutButton(), Role::Button)));
        QVERIFY(named(app, l10n().signInButton(), Role::Button));
        QVERIFY(waitShows(app, "login.screen"));
        // The settings outlive the session.
        QCOMPARE(app.container()->settingsController()->settings().textScale, 1.5);
        // Signing out forgets the session in the secure store a turn later; let it finish before the store
        // goes.
        QTest::qWait(200);
    }

    void startThroughItsPressActionOpensTheAudiencePicker()
    {
        startBackend();
        auto app = signedInToDemo(*m_backend);
        const QString title = m_backend->world().test(QStringLiteral("lt-mixed"))->title;
        QAccessibleInterface *start =
            named(*app, l10n().startTest() + QLatin1Char(' ') + title, Role::Button);
        QVERIFY(start);
        // Its visible text stays "Start".
        QCOMPARE(qobject_cast<QQuickItem *>(start->object())->property("text").toString(),
                 l10n().startTest());
        QVERIFY(a11y::press(start));
        QVERIFY(waitShows(*app, "picker.content"));
        QCOMPARE(app->text("picker.title"), title);
    }
};

QTEST_MAIN(TstA11y)
#include "tst_a11y.moc"
