// The demo backend's GraphQL endpoint and report download over loopback: the eight operations exactly as
// the program sends them, their answers, and clear errors for bad input while the server keeps serving.
#include "demobackend.h"
#include "liverun.h"
#include "runengine.h"
#include "support/demobackendclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::test::DemoBackendClient;
using qv::test::HttpAnswer;

namespace {

// Sends the GraphQL documents and report requests to one demo backend in the same process and
// thread, and compares the answers with its built-in demo data. The document texts come first,
// then a small CSV reader, then the test class, whose helpers add the teacher's token to each
// request. Some slots also look into the run engine directly, to see what a mutation really
// changed. Started runs stay in the backend and the active company is stored there, so slots that
// expect the initial data depend on running before those that change it.
const QString myCompanies =
    QStringLiteral("query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }");
const QString setActiveCompany =
    QStringLiteral("mutation TeacherSetActiveCompany($companyId: String!) { "
                   "Quorvant_setActiveCompany(companyId: $companyId) { companyId } }");
const QString liveTests = QStringLiteral("query TeacherLiveTests($courseId: String) {\n  "
                                         "Quorvant_tutorLiveTests(courseId: $courseId) {\n    id title "
                                         "courseIds courseTitles subjectTitle questionCount "
                                         "secondsPerQuestion runs lastRunAt\n    autoReveal autoNext "
                                         "revealSeconds autoStartSeconds\n  }\n}");
const QString batches = QStringLiteral("query TeacherLiveTestBatches($testId: String!) {\n  "
                                       "Quorvant_tutorLiveTestBatches(testId: $testId) { batchId "
                                       "batchName courseId courseTitle studentCount }\n}");
// One field list shared by the session list, the result and the start mutation. It has to stay
// above sessions and result, because constants in one source file are initialised in the order
// they are written and those two copy it.
const QString sessionFields =
    QStringLiteral("id testId title status startedAt finishedAt batchNames invited joined "
                   "averagePercent questionCount secondsPerQuestion runNumber hostName");
const QString sessions = QStringLiteral("query TeacherLiveTestSessions($take: Int) {\n  "
                                        "Quorvant_tutorLiveTestSessions(take: $take) { ") +
                         sessionFields + QStringLiteral(" }\n}");
// The session part takes the shared fields, while leaderboard, questions and awards spell out
// their own.
const QString result =
    QStringLiteral(
        "query TeacherLiveTestResult($sessionId: String!) {\n  Quorvant_tutorLiveTestResult(sessionId: "
        "$sessionId) {\n    session { ") +
    sessionFields +
    QStringLiteral(
        " }\n    leaderboard { rank studentId name points correct answered totalMs badge }\n    questions { "
        "index text correctPercent answered }\n    awards { fastest { studentId name averageMs } streak { "
        "studentId name count } }\n  }\n}");
// The field has no selection braces because its answer is a plain number, the count of students
// invited again.
const QString inviteAgain = QStringLiteral("mutation TeacherInviteLiveTestAgain($sessionId: String!) {\n  "
                                           "Quorvant_tutorInviteLiveTestAgain(sessionId: $sessionId)\n}");

// Builds the start mutation for whichever variables a test needs. Declarations "$testId: String!"
// with arguments "testId: $testId" and "wholeCourse: true" give a header with one variable and a
// call reading (testId: $testId, wholeCourse: true). The two lists must agree: an argument that
// uses a variable missing from the declarations makes the document invalid.
QString startMutation(const QStringList &declarations, const QStringList &arguments)
{
    return QStringLiteral("mutation TeacherStartLiveTest(") + declarations.join(QStringLiteral(", ")) +
           QStringLiteral(") {\n  Quorvant_tutorStartLiveTest(") + arguments.join(QStringLiteral(", ")) +
           QStringLiteral(") { ") + sessionFields + QStringLiteral(" }\n}");
}

// RFC 4180 reading, enough to check what the report writes.
QList<QStringList> parseCsv(const QString &text)
{
    // A row is stored only when its CRLF is reached, so text after the last line end is dropped
    // and the report must close its last row with CRLF to have it counted. Empty text gives no
    // rows. Example: "a ""b""",c followed by CRLF gives one row with the cells a "b" and c.
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // A leading byte order mark is not part of the first cell.
    for (qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Two quotes in a row inside a quoted cell stand for one. The second is skipped here,
            // or it would be taken for the end of the cell. This test must come before the one for
            // a single quote.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(cell);
            // Clears the cell but not the row. An empty cell is still appended, so the column
            // count stays right for students with no answer.
            cell.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Only CR and LF together end a row, and only outside quotes; either one alone stays
            // in the cell as text. The extra step at the end of this branch passes over the LF.
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
            ++i;
        } else {
            cell += c;
        }
    }
    return rows;
}

} // namespace

// One backend and one teacher token serve all slots. The slots run in the order they are declared,
// and the data slots are paired with their tests by name, not by position.
class TstDemoGraphql : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoBackend> m_backend;
    // Declared after the backend, so it is destroyed first and never outlives the server it talks
    // to.
    DemoBackendClient m_http;
    QString m_teacher;

    QString signIn(const QString &email) { return m_http.accessToken(email, DemoBackend::demoPassword); }

    // An empty token means the teacher's, so a request without any token cannot be made through
    // here. missingOrBadTokens goes to the client directly for that.
    HttpAnswer graphql(const QString &query, const QJsonObject &variables = {}, const QString &token = {})
    {
        return m_http.graphql(token.isEmpty() ? m_teacher : token, query, variables,
                              {{"accept", "application/json"}});
    }

    // Takes the run id already percent-encoded and puts it in the path unchanged. An empty token
    // leaves the header out altogether.
    HttpAnswer report(const QString &encodedId, const QString &token)
    {
        qv::test::HttpHeaders headers;
        if (!token.isEmpty())
            headers.append({"authorization", "Bearer " + token.toLatin1()});
        // Only one arg call may follow the template: an id such as run-1003%2Fx brings its own %2,
        // which a second call would take for a placeholder.
        return m_http.send("GET", QStringLiteral("/study/v1/live-tests/%1/report.csv").arg(encodedId), {},
                           headers);
    }

    // Run after bad input to show that the server survived it. A failed check leaves only this
    // helper, but the test that called it still counts as failed.
    void verifyStillServing()
    {
        const HttpAnswer a = graphql(myCompanies);
        QCOMPARE(a.status, 200);
        QCOMPARE(a.data(QStringLiteral("Quorvant_myCompanies")).toArray().size(), 3);
    }

private slots:
    void initTestCase()
    {
        // The class size returns in later numbers: every batch reports 6 students, and a start
        // with two batches invites 12. Changing it means changing those rows as well.
        DemoOptions options;
        options.port = 0;
        options.classSize = 6;
        options.pace = 0.01;
        m_backend = std::make_unique<DemoBackend>(options);
        QString error;
        QVERIFY2(m_backend->start(&error), qPrintable(error));
        m_http.setBaseUrl(m_backend->baseUrl());
        m_teacher = signIn(QStringLiteral("teacher@demo.test"));
        QVERIFY(!m_teacher.isEmpty());
    }

    void myCompaniesListsEveryMembership()
    {
        const QJsonArray list = graphql(myCompanies).data(QStringLiteral("Quorvant_myCompanies")).toArray();
        QCOMPARE(list.size(), 3);
        // Compares the whole object, so a field that was not asked for fails the test just as a
        // missing one does.
        QCOMPARE(list.at(0).toObject(),
                 (QJsonObject{{QStringLiteral("companyId"), QStringLiteral("co-sunrise")},
                              {QStringLiteral("name"), QStringLiteral("Sunrise Coaching Centre")},
                              {QStringLiteral("roleName"), QStringLiteral("Teacher")},
                              {QStringLiteral("isActive"), true}}));
        // Memberships that are not active must still be listed, only marked as such.
        QCOMPARE(list.at(2).toObject().value(QStringLiteral("isActive")), QJsonValue(false));
    }

    void liveTestsOfTheTokensCoaching()
    {
        // The courseId is sent as an explicit null, which has to mean no filter: all five tests
        // come back here, while naming one course below leaves two.
        const QJsonArray tests = graphql(liveTests, {{QStringLiteral("courseId"), QJsonValue()}})
                                     .data(QStringLiteral("Quorvant_tutorLiveTests"))
                                     .toArray();
        QStringList ids;
        for (const auto &t : tests)
            ids.append(t.toObject().value(QStringLiteral("id")).toString());
        // Compared as a list, so the order counts too.
        QCOMPARE(ids, (QStringList{QStringLiteral("lt-motion"), QStringLiteral("lt-mixed"),
                                   QStringLiteral("lt-bonds"), QStringLiteral("lt-cells"),
                                   QStringLiteral("lt-algebra")}));
        const QJsonObject motion = tests.at(0).toObject();
        // Nine fields on the first lines of the document and four auto settings make 13.
        QCOMPARE(motion.keys().size(), 13); // exactly the fields asked for
        // Holds only while no test has started lt-motion again. startAndInviteAgain does so, and
        // therefore has to stay further down.
        QCOMPARE(motion.value(QStringLiteral("runs")).toInt(), 2);
        QVERIFY(motion.value(QStringLiteral("lastRunAt")).isString());
        // A test over several courses has no single subject, so its title is null here and not an
        // empty string.
        QCOMPARE(tests.at(1).toObject().value(QStringLiteral("courseIds")).toArray().size(), 3);
        QVERIFY(tests.at(1).toObject().value(QStringLiteral("subjectTitle")).isNull());
        QCOMPARE(tests.at(1).toObject().value(QStringLiteral("autoNext")), QJsonValue(true));

        const QJsonArray physics =
            graphql(liveTests, {{QStringLiteral("courseId"), QStringLiteral("crs-phy11")}})
                .data(QStringLiteral("Quorvant_tutorLiveTests"))
                .toArray();
        QCOMPARE(physics.size(), 2);
    }

    // Zero batches is a normal answer for a test whose course has none, not an error. The same
    // lt-cells can still be started for its whole course in startAndInviteAgain.
    void batchesOfATest_data()
    {
        QTest::addColumn<QString>("testId");
        QTest::addColumn<int>("count");
        QTest::newRow("many batches") << "lt-motion" << 3;
        QTest::newRow("one batch") << "lt-bonds" << 1;
        QTest::newRow("no batch") << "lt-cells" << 0;
        QTest::newRow("three courses") << "lt-mixed" << 6;
    }

    void batchesOfATest()
    {
        QFETCH(QString, testId);
        QFETCH(int, count);
        const QJsonArray list = graphql(batches, {{QStringLiteral("testId"), testId}})
                                    .data(QStringLiteral("Quorvant_tutorLiveTestBatches"))
                                    .toArray();
        QCOMPARE(list.size(), count);
        // The loop does not run when the list is empty, so the count above is the only check for
        // that row.
        for (const auto &b : list)
            QCOMPARE(b.toObject().value(QStringLiteral("studentCount")).toInt(), 6);
    }

    void pastSessionsShowEveryStatus()
    {
        const QJsonArray list = graphql(sessions, {{QStringLiteral("take"), 100}})
                                    .data(QStringLiteral("Quorvant_tutorLiveTestSessions"))
                                    .toArray();
        // Collected in a set, so the demo data may hold several runs of one status, but each of
        // the four has to appear and no fifth one may.
        QSet<QString> statuses;
        for (const auto &s : list)
            statuses.insert(s.toObject().value(QStringLiteral("status")).toString());
        QCOMPARE(statuses, (QSet<QString>{QStringLiteral("LOBBY"), QStringLiteral("RUNNING"),
                                          QStringLiteral("FINISHED"), QStringLiteral("CANCELLED")}));
        // Newest first; finished runs carry an average, unfinished ones none.
        for (qsizetype i = 1; i < list.size(); ++i)
            QVERIFY(list.at(i - 1).toObject().value(QStringLiteral("startedAt")).toString() >=
                    list.at(i).toObject().value(QStringLiteral("startedAt")).toString());
        for (const auto &s : list) {
            const QJsonObject o = s.toObject();
            // Compares two yes-or-no values, which checks both directions at once: a finished run
            // without an average fails, and so does an unfinished one that has a number.
            QCOMPARE(o.value(QStringLiteral("averagePercent")).isDouble(),
                     o.value(QStringLiteral("status")).toString() == QLatin1String("FINISHED"));
        }
        // Asks for fewer than the demo data holds, so exactly two proves that the limit is
        // applied.
        QCOMPARE(graphql(sessions, {{QStringLiteral("take"), 2}})
                     .data(QStringLiteral("Quorvant_tutorLiveTestSessions"))
                     .toArray()
                     .size(),
                 2);
    }

    void resultOfAFinishedRun()
    {
        const QJsonObject r = graphql(result, {{QStringLiteral("sessionId"), QStringLiteral("run-1002")}})
                                  .data(QStringLiteral("Quorvant_tutorLiveTestResult"))
                                  .toObject();
        QCOMPARE(r.value(QStringLiteral("session")).toObject().value(QStringLiteral("status")).toString(),
                 QStringLiteral("FINISHED"));
        const QJsonArray board = r.value(QStringLiteral("leaderboard")).toArray();
        // Also guards the three medal lines below, which read the places 0 to 2 without a check of
        // their own.
        QVERIFY(board.size() >= 8);
        QCOMPARE(board.at(0).toObject().value(QStringLiteral("badge")).toString(), QStringLiteral("GOLD"));
        QCOMPARE(board.at(1).toObject().value(QStringLiteral("badge")).toString(), QStringLiteral("SILVER"));
        QCOMPARE(board.at(2).toObject().value(QStringLiteral("badge")).toString(), QStringLiteral("BRONZE"));
        // Neighbours may have equal points; only a rise from one place to the next is wrong.
        for (qsizetype i = 1; i < board.size(); ++i)
            QVERIFY(board.at(i).toObject().value(QStringLiteral("points")).toInt() <=
                    board.at(i - 1).toObject().value(QStringLiteral("points")).toInt());
        QCOMPARE(r.value(QStringLiteral("questions")).toArray().size(), 6);
        const QJsonObject awards = r.value(QStringLiteral("awards")).toObject();
        QVERIFY(!awards.value(QStringLiteral("fastest"))
                     .toObject()
                     .value(QStringLiteral("name"))
                     .toString()
                     .isEmpty());
        QVERIFY(
            awards.value(QStringLiteral("fastest")).toObject().value(QStringLiteral("averageMs")).toInt() >
            0);
        QVERIFY(awards.value(QStringLiteral("streak")).toObject().value(QStringLiteral("count")).toInt() >=
                1);

        const HttpAnswer unknown =
            graphql(result, {{QStringLiteral("sessionId"), QStringLiteral("run-9999")}});
        // An unknown run has to be reported through the error code, not as an empty result.
        QCOMPARE(unknown.errorCode(), QStringLiteral("NOT_FOUND"));
    }

    // Each row chooses which variables the mutation declares, so the same test covers batches, a
    // whole course and a choice of courses. The batch names expected are empty whenever the start
    // goes by course.
    void startAndInviteAgain_data()
    {
        QTest::addColumn<QStringList>("declarations");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QJsonObject>("variables");
        QTest::addColumn<int>("invited");
        QTest::addColumn<QStringList>("batchNames");

        // Two batches of 6 make the 12 invited, and the names must come back in the order in which
        // the batches were sent.
        QTest::newRow("two batches with auto settings")
            << QStringList{"$testId: String!", "$batchIds: [String!]!", "$auto: LiveTestAutoInput"}
            << QStringList{"testId: $testId", "batchIds: $batchIds", "auto: $auto"}
            << QJsonObject{{"testId", "lt-motion"},
                           {"batchIds", QJsonArray{"b-phy-ma", "b-phy-ev"}},
                           {"auto", QJsonObject{{"autoReveal", true},
                                                {"autoNext", true},
                                                {"revealSeconds", 5},
                                                {"autoStartSeconds", 0}}}}
            << 12 << QStringList{"Morning A", "Evening"};
        // wholeCourse is written into the document as a constant and is not a variable, so it does
        // not appear among the declarations or the values.
        QTest::newRow("whole course of a one-course test")
            << QStringList{"$testId: String!"} << QStringList{"testId: $testId", "wholeCourse: true"}
            << QJsonObject{{"testId", "lt-cells"}} << 6 << QStringList{};
        // Every batch has 6 students, and 23 is not a multiple of 6, so the number invited here
        // cannot be a plain sum of batch sizes.
        QTest::newRow("two of three courses")
            << QStringList{"$testId: String!", "$courseIds: [String!]!"}
            << QStringList{"testId: $testId", "wholeCourse: true", "courseIds: $courseIds"}
            << QJsonObject{{"testId", "lt-mixed"}, {"courseIds", QJsonArray{"crs-chem11", "crs-math11"}}}
            << 23 << QStringList{};
    }

    void startAndInviteAgain()
    {
        QFETCH(QStringList, declarations);
        QFETCH(QStringList, arguments);
        QFETCH(QJsonObject, variables);
        QFETCH(int, invited);
        QFETCH(QStringList, batchNames);

        const HttpAnswer started = graphql(startMutation(declarations, arguments), variables);
        const QJsonObject session = started.data(QStringLiteral("Quorvant_tutorStartLiveTest")).toObject();
        // If the start was refused, the session is an empty object and this comparison ends the
        // test, before its id is used to look up a run.
        QCOMPARE(session.value(QStringLiteral("status")).toString(), QStringLiteral("LOBBY"));
        QCOMPARE(session.value(QStringLiteral("invited")).toInt(), invited);
        QCOMPARE(session.value(QStringLiteral("hostName")).toString(), QStringLiteral("Asha Rao"));
        QStringList names;
        for (const auto &n : session.value(QStringLiteral("batchNames")).toArray())
            names.append(n.toString());
        QCOMPARE(names, batchNames);

        const QString id = session.value(QStringLiteral("id")).toString();
        // The run goes by the auto settings sent with it.
        if (variables.contains(QStringLiteral("auto"))) {
            const QJsonObject sent = variables.value(QStringLiteral("auto")).toObject();
            // Read from the engine, because the session fields in the answer do not include the
            // auto settings. The reference is used at once, with no event loop in between that
            // could change the run.
            const auto &kept = m_backend->engine().run(id)->autoSettings;
            QCOMPARE(kept.autoReveal, sent.value(QStringLiteral("autoReveal")).toBool());
            QCOMPARE(kept.autoNext, sent.value(QStringLiteral("autoNext")).toBool());
            QCOMPARE(kept.revealSeconds, sent.value(QStringLiteral("revealSeconds")).toInt());
            QCOMPARE(kept.autoStartSeconds, sent.value(QStringLiteral("autoStartSeconds")).toInt());
        }
        // Looks the run up anew on each call, since students join whenever the event loop runs.
        const auto joined = [&] { return int(m_backend->engine().run(id)->joined.size()); };
        // Waits for the first student, so that the number invited again must be smaller than the
        // number invited at the start.
        QTRY_VERIFY_WITH_TIMEOUT(joined() > 0, 5000);
        // Taken before the request, to give the upper bound below. With 12 invited, 3 joined
        // before and 5 after, any answer from 7 to 9 is right.
        const int before = joined();
        // The default of -1 keeps a failed request apart from a true 0, which is a valid answer
        // once everyone has joined.
        const int again = graphql(inviteAgain, {{QStringLiteral("sessionId"), id}})
                              .data(QStringLiteral("Quorvant_tutorInviteLiveTestAgain"))
                              .toInt(-1);
        // Students go on joining while the request is under way.
        QVERIFY(again <= invited - before && again >= invited - joined());
        // Once everyone is in, nobody is left to invite, so the next call has to answer exactly 0.
        QTRY_COMPARE_WITH_TIMEOUT(joined(), invited, 5000);
        QCOMPARE(graphql(inviteAgain, {{QStringLiteral("sessionId"), id}})
                     .data(QStringLiteral("Quorvant_tutorInviteLiveTestAgain"))
                     .toInt(-1),
                 0);
    }

    // Each row breaks one rule of starting by batches. A test of another coaching gets NOT_FOUND,
    // the same code that an unknown run gets.
    void startIsRefused_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QJsonObject>("variables");
        QTest::addColumn<QString>("code");
        QTest::newRow("no live-host permission")
            << "viewer@demo.test"
            << QJsonObject{{"testId", "lt-motion"}, {"batchIds", QJsonArray{"b-phy-ma"}}} << "FORBIDDEN";
        QTest::newRow("no batch chosen")
            << "teacher@demo.test" << QJsonObject{{"testId", "lt-motion"}, {"batchIds", QJsonArray{}}}
            << "BAD_USER_INPUT";
        QTest::newRow("batch of another test")
            << "teacher@demo.test"
            << QJsonObject{{"testId", "lt-motion"}, {"batchIds", QJsonArray{"b-chem-we"}}}
            << "BAD_USER_INPUT";
        QTest::newRow("test of another coaching")
            << "teacher@demo.test"
            << QJsonObject{{"testId", "lt-reading"}, {"batchIds", QJsonArray{"b-eng-a"}}} << "NOT_FOUND";
    }

    // Starting by course has its own rules: every course named must belong to the test, and
    // courses cannot be combined with batches, even when the course list itself is empty.
    void wholeCourseStartIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("variables");
        QTest::addColumn<QString>("code");
        QTest::newRow("a course of another test")
            << QJsonObject{{"testId", "lt-mixed"}, {"courseIds", QJsonArray{"crs-phy11", "crs-bio11"}}}
            << "BAD_USER_INPUT";
        QTest::newRow("an unknown course")
            << QJsonObject{{"testId", "lt-mixed"}, {"courseIds", QJsonArray{"crs-nope"}}} << "BAD_USER_INPUT";
        QTest::newRow("whole course and batches at once") << QJsonObject{{"testId", "lt-mixed"},
                                                                         {"courseIds", QJsonArray{}},
                                                                         {"batchIds", QJsonArray{"b-phy-ma"}}}
                                                          << "BAD_USER_INPUT";
        QTest::newRow("test of another coaching")
            << QJsonObject{{"testId", "lt-reading"}, {"courseIds", QJsonArray{}}} << "NOT_FOUND";
    }

    // Checks the engine as well as the answer, since a refusal that still created a run would look
    // right from outside.
    void wholeCourseStartIsRefused()
    {
        QFETCH(QJsonObject, variables);
        QFETCH(QString, code);
        // Counted before and compared afterwards, not expected to be zero: startAndInviteAgain has
        // already started lt-mixed by now.
        const int runsBefore =
            int(m_backend->engine().runsOfTest(variables.value("testId").toString()).size());
        // Both lists are declared without the outer exclamation mark, so a row may leave one out
        // without being refused for a missing variable.
        const HttpAnswer a =
            graphql(startMutation({"$testId: String!", "$courseIds: [String!]", "$batchIds: [String!]"},
                                  {"testId: $testId", "wholeCourse: true", "courseIds: $courseIds",
                                   "batchIds: $batchIds"}),
                    variables);
        QCOMPARE(a.errorCode(), code);
        // The answer must hold data as an explicit null. If the key were absent, Qt would return
        // an undefined value, for which isNull() is false.
        QVERIFY(a.json().value(QStringLiteral("data")).isNull());
        // Nobody was invited.
        QCOMPARE(int(m_backend->engine().runsOfTest(variables.value("testId").toString()).size()),
                 runsBefore);
    }

    // Signs in for every row, because permission belongs to the account and the first row uses a
    // different one.
    void startIsRefused()
    {
        QFETCH(QString, account);
        QFETCH(QJsonObject, variables);
        QFETCH(QString, code);
        const HttpAnswer a = graphql(
            startMutation({QStringLiteral("$testId: String!"), QStringLiteral("$batchIds: [String!]!")},
                          {QStringLiteral("testId: $testId"), QStringLiteral("batchIds: $batchIds")}),
            variables, signIn(account));
        QCOMPARE(a.errorCode(), code);
        // Only asks that there is some message. The code is what the test fixes, so the wording is
        // free to change.
        QVERIFY(!a.firstError().value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(a.json().value(QStringLiteral("data")).isNull());
    }

    // The status tells the two layers apart. A request that is not a usable JSON envelope, or is
    // nested too deep, gets 400; a usable envelope whose document or variables are wrong gets 200
    // with the error in the body. Each row also names a part of the message, to make sure that the
    // text points at the real cause.
    void badInputGetsAClearErrorAndTheServerGoesOn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("messagePart");

        // Always writes a variables object, empty if need be. Rows that need a broken or missing
        // part write their bytes by hand.
        auto envelope = [](const QString &query, const QJsonObject &variables) {
            return QJsonDocument(QJsonObject{{"query", query}, {"variables", variables}})
                .toJson(QJsonDocument::Compact);
        };
        QTest::newRow("malformed JSON")
            << QByteArray("{\"query\": \"query TeacherMyCompanies {") << 400 << "BAD_USER_INPUT"
            << "not valid JSON";
        QTest::newRow("not an object") << QByteArray("[1,2]") << 400 << "BAD_USER_INPUT"
                                       << "JSON object";
        QTest::newRow("no query") << QByteArray("{\"variables\":{}}") << 400 << "BAD_USER_INPUT"
                                  << "\"query\"";
        QTest::newRow("variables not an object")
            << QByteArray("{\"query\":\"query TeacherMyCompanies { Quorvant_myCompanies { companyId } "
                          "}\",\"variables\":[]}")
            << 400 << "BAD_USER_INPUT"
            << "\"variables\"";
        // The last closing brace is missing, but the JSON around the document is sound, so this is
        // a 200 with a parse error.
        QTest::newRow("syntax error")
            << envelope("query TeacherMyCompanies { Quorvant_myCompanies { companyId }", {}) << 200
            << "GRAPHQL_PARSE_FAILED"
            << "Syntax error";
        // Within the document length limit, but nested deep enough to run a recursive parser's stack out.
        QTest::newRow("lists nested too deep")
            << envelope("query TeacherMyCompanies { Quorvant_myCompanies(x: " + QString(8000, u'[') +
                            QString(8000, u']') + ") { companyId } }",
                        {})
            << 400 << "BAD_USER_INPUT"
            << "nested deeper than";
        // Four characters for each of 4000 levels make about 16,000, the same length as the
        // brackets above, so these rows reach the depth check and are not stopped for their size.
        QTest::newRow("input objects nested too deep")
            << envelope("query TeacherMyCompanies { Quorvant_myCompanies(x: " +
                            QStringLiteral("{a:").repeated(4000) + QString(4000, u'}') + ") { companyId } }",
                        {})
            << 400 << "BAD_USER_INPUT"
            << "nested deeper than";
        QTest::newRow("selections nested too deep")
            << envelope("query TeacherMyCompanies { Quorvant_myCompanies " + QStringLiteral("{a ").repeated(4000) +
                            QString(4000, u'}') + " }",
                        {})
            << 400 << "BAD_USER_INPUT"
            << "nested deeper than";
        // Here the nesting is in the declared type of a variable, which shows that the depth rule
        // is not limited to values and selections.
        QTest::newRow("list types nested too deep")
            << envelope("query TeacherLiveTestBatches($testId: " + QString(7000, u'[') + "String" +
                            QString(7000, u']') + ") { Quorvant_tutorLiveTestBatches(testId: $testId) { batchId } }",
                        {})
            << 400 << "BAD_USER_INPUT"
            << "nested deeper than";
        QTest::newRow("unknown field") << envelope("query TeacherGrades { Quorvant_grades { id } }", {})
                                       << 200 << "GRAPHQL_VALIDATION_FAILED"
                                       << "does not exist on the type";
        // The field exists and is asked for correctly, yet the request is refused: the operation
        // name has to be one that the server knows.
        QTest::newRow("unknown operation name")
            << envelope("query Whatever { Quorvant_myCompanies { companyId } }", {}) << 200
            << "GRAPHQL_VALIDATION_FAILED"
            << "Unknown operation";
        // The same field and value would be valid in a mutation. Only the keyword at the start is
        // wrong.
        QTest::newRow("mutation field in a query")
            << envelope("query TeacherSetActiveCompany($companyId: String!) { "
                        "Quorvant_setActiveCompany(companyId: $companyId) { companyId } }",
                        {{"companyId", "co-sunrise"}})
            << 200 << "GRAPHQL_VALIDATION_FAILED"
            << "does not exist on the type";
        QTest::newRow("unknown selected field")
            << envelope("query TeacherMyCompanies { Quorvant_myCompanies { companyId secret } }", {}) << 200
            << "GRAPHQL_VALIDATION_FAILED"
            << "\"secret\"";
        // A number is not turned into text: 42 is refused although it could be written as an id.
        QTest::newRow("string variable given a number")
            << envelope(batches, {{"testId", 42}}) << 200 << "BAD_USER_INPUT"
            << "must be a String, not a number";
        QTest::newRow("required variable missing") << envelope(batches, {}) << 200 << "BAD_USER_INPUT"
                                                   << "is required";
        QTest::newRow("int variable given a string")
            << envelope(sessions, {{"take", "ten"}}) << 200 << "BAD_USER_INPUT"
            << "must be an Int, not a string";
        QTest::newRow("int variable given a fraction")
            << envelope(sessions, {{"take", 2.5}}) << 200 << "BAD_USER_INPUT"
            << "must be an Int";
        // The type is right here, so this error comes from the range check and not from the type
        // checks in the rows above.
        QTest::newRow("take out of range") << envelope(sessions, {{"take", 0}}) << 200 << "BAD_USER_INPUT"
                                           << "take";
        QTest::newRow("list variable given a string")
            << envelope(startMutation({"$testId: String!", "$batchIds: [String!]!"},
                                      {"testId: $testId", "batchIds: $batchIds"}),
                        {{"testId", "lt-motion"}, {"batchIds", "b-phy-ma"}})
            << 200 << "BAD_USER_INPUT"
            << "must be a list of strings";
        QTest::newRow("auto settings with a wrong field")
            << envelope(
                   startMutation({"$testId: String!", "$batchIds: [String!]!", "$auto: LiveTestAutoInput"},
                                 {"testId: $testId", "batchIds: $batchIds", "auto: $auto"}),
                   {{"testId", "lt-motion"},
                    {"batchIds", QJsonArray{"b-phy-ma"}},
                    {"auto", QJsonObject{{"autoReveal", "yes"}}}})
            << 200 << "BAD_USER_INPUT"
            << "autoReveal must be a Boolean";
        // The value is sent with the request, but the document never declares $testId, so it must
        // not be picked up silently.
        QTest::newRow("undeclared variable")
            << envelope("query TeacherLiveTestBatches { Quorvant_tutorLiveTestBatches(testId: $testId) { "
                        "batchId } }",
                        {{"testId", "lt-motion"}})
            << 200 << "GRAPHQL_VALIDATION_FAILED"
            << "not declared";
    }

    void badInputGetsAClearErrorAndTheServerGoesOn()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, messagePart);

        // Sends the bytes as they are, since the query helper would wrap them in a valid envelope.
        const HttpAnswer a = m_http.send("POST", QStringLiteral("/graphql"), body,
                                         {{"authorization", "Bearer " + m_teacher.toLatin1()}});
        QCOMPARE(a.status, status);
        // A row with an empty code would check only the status.
        if (!code.isEmpty()) {
            QCOMPARE(a.errorCode(), code);
            const QString message = a.firstError().value(QStringLiteral("message")).toString();
            QVERIFY2(message.contains(messagePart), qPrintable(message));
        }
        verifyStillServing();
    }

    // Sends a complete body of 2 MiB and expects 413. The announced 2097152 equals 2 * 1024 *
    // 1024, so the size is the only thing wrong with the framing.
    void oversizedBodiesAreRefused()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_backend->port());
        // The backend runs on this thread: wait through the event loop, never a blocking wait.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::ConnectedState, 5000);
        socket.write(
            "POST /graphql HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nAuthorization: Bearer " +
            m_teacher.toLatin1() + "\r\nContent-Length: 2097152\r\n\r\n" + QByteArray(2 * 1024 * 1024, ' '));
        QByteArray answer;
        // The expression runs again on every try, so each read is added to what came before. The
        // first line end means that the status line is complete, and the rest of the answer is not
        // needed.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("\r\n"), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 413"), answer.constData());
        verifyStillServing();
    }

    // Covers a request with no token and one whose token is not a token at all. Both must give the
    // same error code.
    void missingOrBadTokens()
    {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("query"), myCompanies}}).toJson();
        const HttpAnswer none = m_http.send("POST", QStringLiteral("/graphql"), body, {});
        QCOMPARE(none.status, 401);
        QCOMPARE(none.errorCode(), QStringLiteral("AUTH_NOT_AUTHENTICATED"));
        const HttpAnswer bad =
            m_http.send("POST", QStringLiteral("/graphql"), body, {{"authorization", "Bearer not.a.token"}});
        QCOMPARE(bad.errorCode(), QStringLiteral("AUTH_NOT_AUTHENTICATED"));
        // The token is valid here, so the 405 can only be about the method.
        QCOMPARE(m_http
                     .send("GET", QStringLiteral("/graphql"), {},
                           {{"authorization", "Bearer " + m_teacher.toLatin1()}})
                     .status,
                 405);
    }

    // Reads the report and the leaderboard of the same run and compares them row by row, so both
    // views have to rank the students alike.
    void reportOfAFinishedRun()
    {
        const HttpAnswer a = report(QStringLiteral("run-1003"), m_teacher);
        QCOMPARE(a.status, 200);
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding.
        QVERIFY(a.body.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(a.body));
        const QJsonArray board = graphql(result, {{QStringLiteral("sessionId"), QStringLiteral("run-1003")}})
                                     .data(QStringLiteral("Quorvant_tutorLiveTestResult"))
                                     .toObject()
                                     .value(QStringLiteral("leaderboard"))
                                     .toArray();
        QCOMPARE(rows.size(), board.size() + 1);
        QCOMPARE(rows.at(0).mid(0, 7),
                 (QStringList{QStringLiteral("Rank"), QStringLiteral("Name"), QStringLiteral("Points"),
                              QStringLiteral("Correct"), QStringLiteral("Answered"),
                              QStringLiteral("Time (s)"), QStringLiteral("Badge")}));
        // Seven fixed columns, then one for each of the eight questions.
        QCOMPARE(rows.at(0).size(), 7 + 8);
        // A question text with a comma survives the quoting whole.
        QVERIFY(rows.at(0).contains(
            QStringLiteral("Q7: A ball is thrown straight up. Ignoring air resistance, which "
                           "statement about the ball at the very top of its flight, just "
                           "before it starts to fall back, is true?")));
        // Row 0 is the header, so student row i belongs to leaderboard entry i - 1. Equal widths
        // show that no comma in a name or an answer has split a cell.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).size(), rows.at(0).size());
            QCOMPARE(rows.at(i).at(1), board.at(i - 1).toObject().value(QStringLiteral("name")).toString());
        }
        QCOMPARE(rows.at(1).at(6), QStringLiteral("Gold"));
    }

    // Builds a finished run by hand and asks it for its CSV, without the server, because the names
    // and options needed here are chosen for their awkward characters.
    void reportKeepsEveryNameWhole()
    {
        // Names as a class really has them: commas, quotes, other scripts, and one a spreadsheet would run.
        qv::demo::LiveRun run;
        run.status = qv::demo::LiveRun::Status::Finished;
        qv::demo::DemoQuestion q;
        q.id = QStringLiteral("q1");
        q.text = QStringLiteral("Pick one");
        q.type = QStringLiteral("SINGLE");
        q.options = {{QStringLiteral("a"), QStringLiteral("Yes, \"sure\"")},
                     {QStringLiteral("b"), QStringLiteral("=1+1")}};
        run.questions = {q};
        const QStringList names{QStringLiteral("D'Souza, Ana \"Annie\""), QString::fromUtf8("अनन्या शर्मा"),
                                QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("Zoë Müller")};
        QStringList ids;
        for (int i = 0; i < names.size(); ++i) {
            ids << QStringLiteral("s%1").arg(i);
            run.names.insert(ids.last(), names.at(i));
        }
        run.invited = ids;
        run.setJoined(ids);
        // The run asked one question, the one at index 0, and the answers below hold one table for
        // it.
        run.asked = {0};
        QHash<QString, qv::demo::RunAnswer> answers;
        // Points decide the order first: 900 for the first student and 800 for the third. The
        // second answered wrongly and has 0, and the fourth has no entry at all. The report rows
        // are therefore students 0, 2, 3 and 1.
        answers.insert(ids[0], {{QStringLiteral("a")}, std::nullopt, 3000, true, 900});
        answers.insert(ids[1], {{QStringLiteral("b")}, std::nullopt, 4000, false, 0});
        answers.insert(ids[2], {{QStringLiteral("a")}, std::nullopt, 5000, true, 800});
        run.answers = {answers};

        const QByteArray csv = run.reportCsv();
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv));
        // One header and four students. The student who never answered still gets a row.
        QCOMPARE(rows.size(), 5);
        for (const QStringList &row : rows)
            QCOMPARE(row.size(), 8);
        QCOMPARE(rows.at(1).at(1), names.at(0));
        QCOMPARE(rows.at(1).at(7), QStringLiteral("Yes, \"sure\" (right)"));
        // A cell that would be a formula is shown as its text.
        QCOMPARE(rows.at(2).at(1), QStringLiteral("'=HYPERLINK(\"x\")"));
        // No points: fewer seconds first, so the student who did not answer comes before the wrong one.
        QCOMPARE(rows.at(3).at(1), names.at(3));
        QCOMPARE(rows.at(3).at(7), QString());
        QCOMPARE(rows.at(4).at(1), names.at(1));
        // The option's text starts with an equals sign, so answers need the same leading
        // apostrophe as names.
        QCOMPARE(rows.at(4).at(7), QStringLiteral("'=1+1 (wrong)"));
    }

    // Changes the teacher's active company to reach a run of another coaching, then changes it
    // back, so that later sign-ins get the first coaching again.
    void reportQuotesQuotes()
    {
        const QString token = signIn(QStringLiteral("teacher@demo.test"));
        graphql(setActiveCompany, {{QStringLiteral("companyId"), QStringLiteral("co-lakeside")}}, token);
        // The coaching shows in the next token: sign in again.
        const QString lakeside = signIn(QStringLiteral("teacher@demo.test"));
        const HttpAnswer a = report(QStringLiteral("run-2001"), lakeside);
        QCOMPARE(a.status, 200);
        // Checked twice: here in the raw bytes, where each quote has to be doubled, and then after
        // reading, where the text must be back to single ones.
        QVERIFY(
            a.body.contains("\"Q2: Why did he stay on \"\"to watch it\"\", after the electric lamp came?\""));
        QVERIFY(parseCsv(QString::fromUtf8(a.body))
                    .at(0)
                    .contains(QStringLiteral(
                        "Q2: Why did he stay on \"to watch it\", after the electric lamp came?")));
        graphql(setActiveCompany, {{QStringLiteral("companyId"), QStringLiteral("co-sunrise")}}, lakeside);
    }

    // Cancelled runs and runs of another coaching exist, but get the same 404 as an unknown id.
    // The last row names a run that can be downloaded, so its 401 is due to the missing token
    // alone.
    void reportRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown run") << "run-9999" << true << 404;
        // m_teacher still stands for the first coaching: the switch in reportQuotesQuotes only
        // affects tokens issued after it.
        QTest::newRow("another coaching's run") << "run-2001" << true << 404;
        QTest::newRow("cancelled run") << "run-1004" << true << 404;
        // The encoded slash must not cut the id short, or the report of run-1003 would be found
        // and served.
        QTest::newRow("id with a slash stays one segment") << "run-1003%2Fx" << true << 404;
        QTest::newRow("no token") << "run-1003" << false << 401;
    }

    void reportRefusals()
    {
        QFETCH(QString, id);
        QFETCH(bool, withToken);
        QFETCH(int, status);
        QCOMPARE(report(id, withToken ? m_teacher : QString()).status, status);
    }

    // Images are requested without a token and still served. A path that climbs out of the folder
    // gets the same 404 as a file that is not there.
    void questionImagesAreServed()
    {
        const HttpAnswer png = m_http.send("GET", QStringLiteral("/media/questions/incline.png"), {}, {});
        QCOMPARE(png.status, 200);
        QVERIFY(png.body.startsWith("\x89PNG"));
        QCOMPARE(m_http.send("GET", QStringLiteral("/media/questions/../../etc/passwd"), {}, {}).status, 404);
        QCOMPARE(m_http.send("GET", QStringLiteral("/media/questions/nothing.png"), {}, {}).status, 404);
    }
};

// Runs the slots under a core application without a GUI, whose event loop serves the backend and
// its clients alike.
QTEST_GUILESS_MAIN(TstDemoGraphql)
#include "tst_demographql.moc"
