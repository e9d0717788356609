/*
 * Feeds JSON snippets to the live test records and checks the typed values that come out, above
 * all for missing, null, mistyped or out-of-range input. Most cases are tables: a slot ending in
 * _data fills rows, and the slot of the same name reads each row with QFETCH, builds the record
 * and compares it. The text goes through jsonValue or jsonObject first, and the word absent in a
 * row stands for a value that was not sent. The last tests read the records from script and
 * through their meta objects, as QML would. Apart from the server clock, which one test resets
 * before and after use, the tests set up their own data and can run in any order.
 */
#include "api/autosettings.h"
#include "api/enums.h"
#include "api/hostsnapshot.h"
#include "api/jsonreaders.h"
#include "api/livetestbatch.h"
#include "api/livetestcard.h"
#include "api/livetestresult.h"
#include "core/localclock.h"
#include "core/serverclock.h"
#include "support/manualclock.h"
#include "support/testjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QTest>

using namespace qv;
using qv::test::jsonObject;
using qv::test::jsonValue;

// Qt Test calls the private slots by itself. A slot ending in _data is not a test: it runs before
// the slot of the same name, which then runs once per row, so renaming one of a pair means
// renaming both.
class TstRecords : public QObject {
    Q_OBJECT
private slots:
    // Case does not matter, and both spellings of cancelled are taken. An unknown word such as
    // paused, a number and a missing value all give Running, so a status that cannot be read
    // counts as a session in progress.
    void sessionStatus_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<SessionStatus>("expected");
        QTest::newRow("lobby") << "\"lobby\"" << SessionStatus::Lobby;
        QTest::newRow("FINISHED") << "\"FINISHED\"" << SessionStatus::Finished;
        QTest::newRow("canceled") << "\"canceled\"" << SessionStatus::Cancelled;
        QTest::newRow("Cancelled") << "\"Cancelled\"" << SessionStatus::Cancelled;
        QTest::newRow("running") << "\"running\"" << SessionStatus::Running;
        QTest::newRow("unknown") << "\"paused\"" << SessionStatus::Running;
        QTest::newRow("number") << "3" << SessionStatus::Running;
        QTest::newRow("absent") << "absent" << SessionStatus::Running;
    }
    void sessionStatus()
    {
        QFETCH(QString, value);
        QFETCH(SessionStatus, expected);
        QCOMPARE(parseSessionStatus(jsonValue(value)), expected);
    }

    // Case and the separator between words do not matter: a space, a hyphen, a slash or an
    // underscore may stand there. A missing type gives Single, the fallback.
    void questionType_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QuestionType>("expected");
        QTest::newRow("Multiple choice") << "\"Multiple choice\"" << QuestionType::Multi;
        QTest::newRow("Multiple-Choice") << "\"Multiple-Choice\"" << QuestionType::Multi;
        QTest::newRow("mcq_multi") << "\"mcq_multi\"" << QuestionType::Multi;
        QTest::newRow("True/False") << "\"True/False\"" << QuestionType::TrueFalse;
        QTest::newRow("true_false") << "\"true_false\"" << QuestionType::TrueFalse;
        QTest::newRow("boolean") << "\"boolean\"" << QuestionType::TrueFalse;
        // This is the JSON text "number", a type name, and not a JSON number as in the row of the
        // same name for the session status.
        QTest::newRow("number") << "\"number\"" << QuestionType::Numeric;
        QTest::newRow("Integer") << "\"Integer\"" << QuestionType::Numeric;
        QTest::newRow("MCQ") << "\"MCQ\"" << QuestionType::Single;
        QTest::newRow("single") << "\"single\"" << QuestionType::Single;
        QTest::newRow("absent") << "absent" << QuestionType::Single;
    }
    void questionType()
    {
        QFETCH(QString, value);
        QFETCH(QuestionType, expected);
        QCOMPARE(parseQuestionType(jsonValue(value)), expected);
    }

    // The two parsers report an unknown word differently: the badge has a None value of its own,
    // while the automatic step comes back as an empty optional, for the word wait as well as for
    // null.
    void badgeAndAutoStep()
    {
        QCOMPARE(parseLiveBadge(jsonValue("\"gold\"")), LiveBadge::Gold);
        QCOMPARE(parseLiveBadge(jsonValue("\"Silver\"")), LiveBadge::Silver);
        QCOMPARE(parseLiveBadge(jsonValue("\"BRONZE\"")), LiveBadge::Bronze);
        QCOMPARE(parseLiveBadge(jsonValue("\"platinum\"")), LiveBadge::None);
        QCOMPARE(parseLiveBadge(jsonValue("absent")), LiveBadge::None);
        // The expected step is wrapped in an optional because QCOMPARE wants the same type on both
        // sides.
        QCOMPARE(parseAutoStep(jsonValue("\"reveal\"")), std::optional(AutoStep::Reveal));
        QCOMPARE(parseAutoStep(jsonValue("\"Finish\"")), std::optional(AutoStep::Finish));
        QCOMPARE(parseAutoStep(jsonValue("\"wait\"")), std::nullopt);
        QCOMPARE(parseAutoStep(jsonValue("null")), std::nullopt);
    }

    // The reveal time defaults to 8 and is held between 3 and 60, so 2 becomes 3 and 100 becomes
    // 60. Digits sent as text are read as a number. Text that is no number gives the default 8,
    // not the lower bound 3. A negative start time becomes 0.
    void autoSettingsFromJson_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("revealSeconds");
        QTest::addColumn<int>("autoStartSeconds");
        QTest::newRow("absent") << "{}" << 8 << 0;
        QTest::newRow("below the range") << "{\"revealSeconds\": 2}" << 3 << 0;
        QTest::newRow("above the range") << "{\"revealSeconds\": 100}" << 60 << 0;
        QTest::newRow("text") << "{\"revealSeconds\": \"10\"}" << 10 << 0;
        QTest::newRow("unreadable text") << "{\"revealSeconds\": \"soon\"}" << 8 << 0;
        QTest::newRow("negative start") << "{\"autoStartSeconds\": -5}" << 8 << 0;
        QTest::newRow("start") << "{\"autoStartSeconds\": 30}" << 8 << 30;
    }
    void autoSettingsFromJson()
    {
        QFETCH(QString, payload);
        QFETCH(int, revealSeconds);
        QFETCH(int, autoStartSeconds);
        const AutoSettings s = AutoSettings::fromJson(jsonObject(payload));
        QCOMPARE(s.revealSeconds, revealSeconds);
        QCOMPARE(s.autoStartSeconds, autoStartSeconds);
    }

    // The settings act as a plain value: they can be compared, hashed, copied with changes and
    // carried through JSON without loss.
    void autoSettingsValueSemantics()
    {
        const AutoSettings defaults;
        // A default-built object and one read from an empty object must agree, so a default
        // changed in one place has to change in the other too.
        QCOMPARE(defaults, AutoSettings::fromJson({}));
        // All four keys are written even when they hold their defaults.
        QCOMPARE(defaults.toJson(), jsonObject(R"({"autoReveal": false, "autoNext": false, "revealSeconds": 8,
                                               "autoStartSeconds": 0})"));
        // Only the fields named in the braces change. The other two keep the values of the object
        // copied from, which the checks on autoReveal and autoStartSeconds confirm.
        const AutoSettings changed = defaults.copyWith({.autoNext = true, .revealSeconds = 12});
        QCOMPARE(changed.autoReveal, false);
        QCOMPARE(changed.autoNext, true);
        QCOMPARE(changed.revealSeconds, 12);
        QCOMPARE(changed.autoStartSeconds, 0);
        QVERIFY(changed != defaults);
        QCOMPARE(AutoSettings::fromJson(changed.toJson()), changed);
        // Two objects built separately but equal must have the same hash, or a QHash or QSet keyed
        // by settings would fail to find them.
        QCOMPARE(qHash(changed), qHash(defaults.copyWith({.autoNext = true, .revealSeconds = 12})));
    }

    // Numbers arrive in several shapes: the question count as the text "10" and the seconds as
    // 20.0, and both end as int. The automatic settings sit beside the card's own keys in the same
    // object, not in a nested one.
    void liveTestCard()
    {
        const LiveTestCard c = LiveTestCard::fromJson(jsonObject(R"({"id": "t1", "title": "Algebra",
            "courseIds": ["c1", "c2"], "courseTitles": ["Maths", "Physics"], "subjectTitle": " Numbers ",
            "questionCount": "10", "secondsPerQuestion": 20.0, "runs": 3, "lastRunAt": "2024-05-01T10:00:00Z",
            "autoReveal": true, "revealSeconds": 1})"));
        QCOMPARE(c.id, "t1");
        QCOMPARE(c.courseTitles, QStringList({"Maths", "Physics"}));
        // The spaces around the subject title are kept. Blankness decides only whether there is a
        // title at all, so two spaces give nullopt further down, as does a number.
        QCOMPARE(c.subjectTitle, std::optional<QString>(" Numbers "));
        QCOMPARE(c.questionCount, 10);
        QCOMPARE(c.secondsPerQuestion, 20);
        QVERIFY(c.lastRunAt);
        QCOMPARE(c.autoSettings.autoReveal, true);
        // The range of the automatic settings holds here too: the 1 that was sent is raised to 3.
        QCOMPARE(c.autoSettings.revealSeconds, 3);

        QCOMPARE(LiveTestCard::fromJson(jsonObject(R"({"subjectTitle": "  "})")).subjectTitle, std::nullopt);
        QCOMPARE(LiveTestCard::fromJson(jsonObject(R"({"subjectTitle": 5})")).subjectTitle, std::nullopt);
        QCOMPARE(LiveTestCard::fromJson({}).lastRunAt, std::nullopt);
    }

    // An id sent as the number 7 is kept as the text "7", and a count sent as text becomes an int.
    void liveTestBatch()
    {
        const LiveTestBatch b = LiveTestBatch::fromJson(jsonObject(
            R"({"batchId": 7, "batchName": "A", "courseId": "c", "courseTitle": "Maths", "studentCount": "31"})"));
        QCOMPARE(b.batchId, "7");
        QCOMPARE(b.studentCount, 31);
    }

    // A session may carry its id under id or sessionId; id wins when both are there, but a null id
    // counts as not sent. The whole course is meant either when the flag says so, even with batch
    // names present, or when the list of names is empty.
    void liveTestSession_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("isWholeCourse");
        QTest::newRow("id") << R"({"id": "s1", "sessionId": "s2", "batchNames": ["A"]})"
                            << "s1" << false;
        QTest::newRow("null id falls to sessionId")
            << R"({"id": null, "sessionId": "s2", "batchNames": ["A"]})"
            << "s2" << false;
        QTest::newRow("whole course flag") << R"({"wholeCourse": true, "batchNames": ["A"]})"
                                           << "" << true;
        QTest::newRow("no batch names") << R"({"batchNames": []})"
                                        << "" << true;
    }
    void liveTestSession()
    {
        QFETCH(QString, payload);
        QFETCH(QString, id);
        QFETCH(bool, isWholeCourse);
        const LiveTestSession s = LiveTestSession::fromJson(jsonObject(payload));
        QCOMPARE(s.id, id);
        QCOMPARE(s.isWholeCourse(), isWholeCourse);
        // No row sends a status or an average, so these two lines check on every row what a
        // session holds without them: Running, and no average rather than 0.
        QCOMPARE(s.status, SessionStatus::Running);
        QCOMPARE(s.averagePercent, std::nullopt);
    }

    // An award is either plain text, which is the name with figure 0, or an object with a name and
    // a figure under one of several keys. The name is trimmed, and without a name there is no
    // award.
    void award_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name"); // empty: no award
        QTest::addColumn<qint64>("figure");
        QTest::newRow("plain text") << "\"  Ada  \""
                                    << "Ada" << qint64(0);
        QTest::newRow("blank text") << "\"   \""
                                    << "" << qint64(0);
        // The figure is rounded to the nearest whole number, not cut: 1234.6 becomes 1235.
        QTest::newRow("average ms") << R"({"name": " Ada ", "studentId": "x", "averageMs": 1234.6})"
                                    << "Ada" << qint64(1235);
        // When both keys are present avgMs is taken, so the figure is 1 and not 2.
        QTest::newRow("avgMs first") << R"({"name": "Ada", "avgMs": 1, "averageMs": 2})"
                                     << "Ada" << qint64(1);
        QTest::newRow("count") << R"({"name": "Bo", "count": 5})"
                               << "Bo" << qint64(5);
        // A null does not end the search for a figure: count is passed over and streak gives 4.
        QTest::newRow("null figure skipped") << R"({"name": "Bo", "count": null, "streak": 4})"
                                             << "Bo" << qint64(4);
        QTest::newRow("no figure") << R"({"name": "Bo"})"
                                   << "Bo" << qint64(0);
        // The blank name decides, so the award is dropped although a count of 5 was sent.
        QTest::newRow("blank name") << R"({"name": "  ", "count": 5})"
                                    << "" << qint64(0);
        QTest::newRow("number") << "5"
                                << "" << qint64(0);
        QTest::newRow("null") << "null"
                              << "" << qint64(0);
    }
    void award()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QFETCH(qint64, figure);
        const auto a = Award::parse(jsonValue(value));
        // An empty name in the row means that no award is expected. The figure in such a row is
        // only a filler, because the block below is skipped.
        QCOMPARE(a.has_value(), !name.isEmpty());
        if (a) {
            QCOMPARE(a->name, name);
            QCOMPARE(a->value, figure);
        }
    }

    // Each award is read on its own, so one may be plain text and the next an object. Anything but
    // an object as the whole value, here an array or a missing value, gives an empty set and no
    // error.
    void awards()
    {
        const Awards a =
            Awards::fromJson(jsonValue(R"({"fastest": "Ada", "streak": {"name": "Bo", "count": 5}})"));
        QCOMPARE(a.fastest, std::optional(Award{"Ada", 0}));
        QCOMPARE(a.streak, std::optional(Award{"Bo", 5}));
        QCOMPARE(Awards::fromJson(jsonValue("[\"Ada\"]")), Awards{});
        QCOMPARE(Awards::fromJson(jsonValue("absent")), Awards{});
    }

    // The order in the payload is not relied on: the leaderboard is sorted by rank, so C, A, B
    // comes out as A, B, C, and the questions are sorted by index.
    void resultSortsLeaderboardAndQuestions()
    {
        const LiveTestResult r = LiveTestResult::fromJson(jsonObject(R"({
            "session": {"id": "s1", "averagePercent": "71.5"},
            "leaderboard": [{"rank": 3, "name": "C"}, {"rank": 1, "name": "A", "badge": "gold"}, 7,
                            {"rank": 2, "name": "B"}],
            "questions": [{"index": 1, "text": "b", "correctPercent": null}, {"index": 0, "text": "a",
                           "correctPercent": 50}],
            "awards": {"fastest": {"name": "A", "averageMs": 900}}})"));
        QCOMPARE(r.session.id, "s1");
        // Four entries were sent; the bare 7 is not an object and is left out, which leaves three.
        QCOMPARE(r.leaderboard.size(), 3);
        QCOMPARE(r.leaderboard.at(0).name, "A");
        QCOMPARE(r.leaderboard.at(0).badge, LiveBadge::Gold);
        QCOMPARE(r.leaderboard.at(1).name, "B");
        QCOMPARE(r.leaderboard.at(2).name, "C");
        QCOMPARE(r.questions.at(0).text, "a");
        QCOMPARE(r.questions.at(0).correctPercent, 50.0);
        // A null percentage reads as 0, in contrast to the session's average, which stays empty
        // when it is not known.
        QCOMPARE(r.questions.at(1).correctPercent, 0.0);

        // The finished view is built from the same result: it takes over the sorted leaderboard
        // and the awards, and lifts the average out of the session, where it came as the text
        // "71.5".
        const FinishedInfo f = FinishedInfo::fromResult(r);
        QCOMPARE(f.leaderboard, r.leaderboard);
        QCOMPARE(f.awards.fastest, std::optional(Award{"A", 900}));
        QCOMPARE(f.averagePercent, std::optional(71.5));

        // A session that is text instead of an object leaves a default session, so its "s1" is not
        // taken for an id.
        const LiveTestResult empty = LiveTestResult::fromJson(jsonObject(R"({"session": "s1"})"));
        QCOMPARE(empty.session, LiveTestSession{});
        QVERIFY(empty.leaderboard.isEmpty());
    }

    // A deadline that was sent is used as it is. Otherwise it is start plus limit, 1000 + 20000 =
    // 21000, and both must be there. A start of 0 counts as missing, which gives 0, the value that
    // stands for no deadline.
    void questionDeadline_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<qint64>("deadlineTs");
        QTest::newRow("from start and limit")
            << R"({"serverStartTs": 1000, "timeLimitMs": 20000})" << qint64(21000);
        QTest::newRow("sent deadline wins") << R"({"serverStartTs": 1000, "timeLimitMs": 20000,
                                                   "deadlineTs": 25000})"
                                            << qint64(25000);
        QTest::newRow("no start") << R"({"timeLimitMs": 20000})" << qint64(0);
        QTest::newRow("no limit") << R"({"serverStartTs": 1000})" << qint64(0);
        QTest::newRow("zero start") << R"({"serverStartTs": 0, "timeLimitMs": 20000})" << qint64(0);
        // Text that is no number counts as a deadline not sent, so the sum is used: the start
        // "1000" is read as a number and 1000 + 5 gives 1005.
        QTest::newRow("unreadable deadline falls back") << R"({"serverStartTs": "1000", "timeLimitMs": 5,
                                                              "deadlineTs": "soon"})"
                                                        << qint64(1005);
    }
    void questionDeadline()
    {
        QFETCH(QString, payload);
        QFETCH(qint64, deadlineTs);
        QCOMPARE(LiveQuestion::fromJson(jsonObject(payload)).deadlineTs, deadlineTs);
    }

    // A question has an image unless its media kind names video or audio, in any case. A kind that
    // is missing or not text does not rule the image out. mediaUrl is looked at before imageUrl,
    // and a url that is not text is no url.
    void questionImageUrl_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("imageUrl"); // empty: none
        QTest::newRow("video") << R"({"mediaKind": "video/mp4", "mediaUrl": "u"})"
                               << "";
        QTest::newRow("audio") << R"({"mediaKind": "AUDIO", "mediaUrl": "u"})"
                               << "";
        QTest::newRow("image any case") << R"({"mediaKind": "Image/png", "mediaUrl": "u"})"
                                        << "u";
        QTest::newRow("no kind") << R"({"mediaUrl": "u"})"
                                 << "u";
        QTest::newRow("imageUrl key") << R"({"imageUrl": "i"})"
                                      << "i";
        QTest::newRow("mediaUrl before imageUrl") << R"({"mediaUrl": "u", "imageUrl": "i"})"
                                                  << "u";
        QTest::newRow("non-text url") << R"({"mediaUrl": 5})"
                                      << "";
        QTest::newRow("non-text kind counts as none") << R"({"mediaKind": 5, "mediaUrl": "u"})"
                                                      << "u";
        QTest::newRow("nothing") << "{}"
                                 << "";
    }
    void questionImageUrl()
    {
        QFETCH(QString, payload);
        QFETCH(QString, imageUrl);
        const auto url = LiveQuestion::fromJson(jsonObject(payload)).imageUrl();
        // The table writes no image as an empty string, so an empty optional is turned into one
        // before comparing.
        QCOMPARE(url.value_or(QString()), imageUrl);
    }

    // With both ids present questionId wins over id, so q3 is kept and x is not; the last check
    // shows that id alone is enough.
    void questionFields()
    {
        const LiveQuestion q = LiveQuestion::fromJson(jsonObject(R"({"index": 2, "total": 10, "id": "x",
            "questionId": "q3", "text": "2+2?", "type": "number", "timeLimitMs": 20000,
            "options": [{"id": "a", "text": "4"}, "junk", {"id": "b", "text": 5}], "passage": "  Read.  "})"));
        QCOMPARE(q.index, 2);
        QCOMPARE(q.total, 10);
        QCOMPARE(q.id, "q3");
        QCOMPARE(q.type, QuestionType::Numeric);
        // The text "junk" is not an object and is skipped, while the number 5 as an option's text
        // is kept as "5".
        QCOMPARE(q.options, (QList<LiveOption>{{"a", "4"}, {"b", "5"}}));
        // The passage is trimmed, unlike the subject title of a card, and one that is only spaces
        // counts as none.
        QCOMPARE(q.passage, std::optional<QString>("Read."));
        QCOMPARE(LiveQuestion::fromJson(jsonObject(R"({"passage": " "})")).passage, std::nullopt);
        QCOMPARE(LiveQuestion::fromJson(jsonObject(R"({"id": "only"})")).id, "only");
    }

    // The time left is the deadline minus now, never below 0: at 22000 a deadline of 21000 gives
    // 0, not -1000.
    void questionRemainingMs_data()
    {
        QTest::addColumn<qint64>("deadlineTs");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("remaining");
        // A deadline of 0 has to be tested before subtracting, since 0 - (-5000) would give 5000
        // ms for a question that has no deadline.
        QTest::newRow("no deadline") << qint64(0) << qint64(-5000) << qint64(0);
        QTest::newRow("ahead") << qint64(21000) << qint64(1000) << qint64(20000);
        QTest::newRow("passed") << qint64(21000) << qint64(22000) << qint64(0);
        // Subtracting the smallest qint64 from the largest would overflow, which is undefined for
        // signed numbers. The result must be the cap of 2^32 = 4294967296 ms, a little under 50
        // days.
        QTest::newRow("capped") << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::min()
                                << (qint64(1) << 32);
    }
    void questionRemainingMs()
    {
        QFETCH(qint64, deadlineTs);
        QFETCH(qint64, now);
        QFETCH(qint64, remaining);
        LiveQuestion q;
        q.deadlineTs = deadlineTs;
        QCOMPARE(q.remainingMs(now), remaining);
    }

    // Called without a time, remainingMs takes the server's: 115000 - 105000 = 10000. The manual
    // clock's own 100000 would have given 15000, so the figure shows which clock was read.
    void questionRemainingMsReadsTheServerClock()
    {
        ManualClock clock(100'000);
        // The server clock is reached through static calls and outlives a test, so it is cleared
        // here of earlier readings and again at the end for the tests that follow.
        ServerClock::reset();
        ServerClock::noteMs(105'000);
        LiveQuestion q;
        q.deadlineTs = 115'000;
        QCOMPARE(q.remainingMs(), qint64(10'000));
        ServerClock::reset();
    }

    // Without a count the joined students are counted from the names, three here. A count that was
    // sent wins even when it disagrees with the list: 4 stands against a single name.
    void lobbyJoinedFallsBackToNames()
    {
        const LobbyInfo l =
            LobbyInfo::fromJson(jsonObject(R"({"invited": 5, "joinedNames": ["a", "b", "c"]})"));
        QCOMPARE(l.joined, 3);
        QCOMPARE(LobbyInfo::fromJson(jsonObject(R"({"joined": 4, "joinedNames": ["a"]})")).joined, 4);
    }

    // The correct value comes as the text "42" and is read as a number; a missing question id
    // becomes an empty string.
    void revealPickedBy()
    {
        const RevealInfo r = RevealInfo::fromJson(jsonObject(R"({"correctValue": "42", "answers": [
            {"name": "A", "optionIds": ["a", "b"]}, {"name": "B", "optionIds": ["b", "b"], "correct": "true"},
            {"name": "C", "optionIds": ["c"]}]})"));
        QCOMPARE(r.questionId, "");
        QCOMPARE(r.correctNumeric, std::optional(42.0));
        // Students are listed once each, in the order of the answers, even when an answer names
        // the option twice as B's does. An option nobody picked gives an empty list.
        const QList<StudentAnswer> b = r.pickedBy("b");
        QCOMPARE(b.size(), 2);
        QCOMPARE(b.at(0).name, "A");
        QCOMPARE(b.at(1).name, "B");
        QCOMPARE(b.at(1).correct, true);
        QVERIFY(r.pickedBy("z").isEmpty());
    }

    void autoInfo_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("hasNextAt");
        QTest::addColumn<qint64>("nextAt");
        QTest::newRow("absent") << R"({"paused": true})" << false << qint64(0);
        QTest::newRow("null") << R"({"nextAt": null})" << false << qint64(0);
        QTest::newRow("number") << R"({"nextAt": 1700000000000})" << true << qint64(1700000000000);
        // A missing or null time means that no next step is planned, but a value that cannot be
        // read still counts as sent and becomes 0. Code that uses nextAt therefore has to expect
        // both an empty optional and a 0.
        QTest::newRow("unreadable is zero") << R"({"nextAt": "later"})" << true << qint64(0);
    }
    void autoInfo()
    {
        QFETCH(QString, payload);
        QFETCH(bool, hasNextAt);
        QFETCH(qint64, nextAt);
        const AutoInfo a = AutoInfo::fromJson(jsonObject(payload));
        QCOMPARE(a.nextAt.has_value(), hasNextAt);
        // Reading an empty optional with * is undefined, so the value is compared only in rows
        // that expect one.
        if (hasNextAt)
            QCOMPARE(*a.nextAt, nextAt);
    }

    // The question state decides whether the reveal is passed on: open and locked hide it even
    // though it was sent, revealed shows it, and without a state it is shown as sent. The locked
    // state sets the locked flag by itself, while the revealed state leaves the flag as it came.
    void snapshotQuestionState_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("revealed");
        // A key with its value but without the outer braces, so that the rows can join it to other
        // keys.
        const QString reveal = R"("revealed": {"questionId": "q1"})";
        QTest::newRow("open hides the reveal")
            << "{\"questionState\": \"OPEN\", " + reveal + "}" << false << false;
        QTest::newRow("locked hides the reveal")
            << "{\"questionState\": \"locked\", " + reveal + "}" << true << false;
        QTest::newRow("revealed state")
            << "{\"questionState\": \"REVEALED\", " + reveal + "}" << false << true;
        QTest::newRow("revealed state keeps locked as sent")
            << "{\"questionState\": \"REVEALED\", \"locked\": true, " + reveal + "}" << true << true;
        QTest::newRow("no state") << "{" + reveal + "}" << false << true;
        // The state alone does not make a reveal: true is not an object, so nothing is there to
        // show.
        QTest::newRow("revealed not an object")
            << R"({"questionState": "REVEALED", "revealed": true})" << false << false;
        QTest::newRow("locked text") << R"({"locked": "true"})" << true << false;
    }
    void snapshotQuestionState()
    {
        QFETCH(QString, payload);
        QFETCH(bool, locked);
        QFETCH(bool, revealed);
        const HostSnapshot s = HostSnapshot::fromJson(jsonObject(payload));
        QCOMPARE(s.locked, locked);
        QCOMPARE(s.revealed.has_value(), revealed);
    }

    // The snapshot's own status comes before that of its session. The total is taken from total
    // first, then questionCount, then the session's questionCount or the question's total, and is
    // 0 when none of them is there.
    void snapshotStatusAndTotal_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<SessionStatus>("status");
        QTest::addColumn<int>("total");
        QTest::newRow("nothing") << "{}" << SessionStatus::Running << 0;
        QTest::newRow("status of the session")
            << R"({"session": {"status": "LOBBY", "questionCount": 7}})" << SessionStatus::Lobby << 7;
        QTest::newRow("own status first")
            << R"({"status": "finished", "session": {"status": "LOBBY"}})" << SessionStatus::Finished << 0;
        // Three candidates are present, 5, 6 and 9, and the snapshot's own total of 5 is taken.
        QTest::newRow("total first") << R"({"total": 5, "questionCount": 6, "question": {"total": 9}})"
                                     << SessionStatus::Running << 5;
        QTest::newRow("questionCount next")
            << R"({"questionCount": 6, "session": {"questionCount": 7}})" << SessionStatus::Running << 6;
        // A null total counts as not sent, so the search goes on to the question and finds 9.
        QTest::newRow("question total last")
            << R"({"total": null, "question": {"total": 9}})" << SessionStatus::Running << 9;
    }
    void snapshotStatusAndTotal()
    {
        QFETCH(QString, payload);
        QFETCH(SessionStatus, status);
        QFETCH(int, total);
        const HostSnapshot s = HostSnapshot::fromJson(jsonObject(payload));
        QCOMPARE(s.status, status);
        QCOMPARE(s.total, total);
    }

    // Each part of the snapshot is read by its own record and stays empty when it was not sent.
    // The key auto fills autoInfo, and count and of together fill answered.
    void snapshotParts()
    {
        const HostSnapshot s = HostSnapshot::fromJson(jsonObject(R"({"serverNow": 1700000000000,
            "session": {"id": "s1", "title": "Quiz"}, "lobby": {"joinedNames": ["a"]}, "question": {"index": 1},
            "answered": {"count": 2, "of": 3}, "finished": {"averagePercent": 50}, "auto": {"paused": true}})"));
        QCOMPARE(s.serverNow, qint64(1700000000000));
        QCOMPARE(s.session->title, "Quiz");
        QCOMPARE(s.lobby->joined, 1);
        QCOMPARE(s.question->index, 1);
        QCOMPARE(s.answered, std::optional(AnsweredCount{2, 3}));
        QCOMPARE(s.finished->averagePercent, std::optional(50.0));
        QCOMPARE(s.autoInfo->paused, true);

        // Parts of the wrong type are dropped rather than filled with defaults. The comparison
        // with a default snapshot would fail if, say, the number 1 produced an empty session.
        const HostSnapshot none =
            HostSnapshot::fromJson(jsonObject(R"({"session": 1, "lobby": [], "auto": "x"})"));
        QCOMPARE(none, HostSnapshot{});
    }

    // Script code sees the records' properties and can call remainingMs. A missing passage reads
    // as an empty string there, whereas a missing question in a snapshot reads as undefined.
    void recordsReadFromScript()
    {
        QQmlEngine engine;
        const LiveQuestion q = LiveQuestion::fromJson(
            jsonObject(R"({"questionId": "q1", "options": [{"id": "a", "text": "A"}], "mediaUrl": "u"})"));
        engine.globalObject().setProperty("q", engine.toScriptValue(q));
        engine.globalObject().setProperty("snap", engine.toScriptValue(HostSnapshot{}));
        // Results are compared as text, so a condition that holds comes back as "true".
        const auto eval = [&engine](const QString &code) { return engine.evaluate(code).toString(); };
        QCOMPARE(eval("q.id + ':' + q.options.length + ':' + q.options[0].text + ':' + q.imageUrl"),
                 "q1:1:A:u");
        QCOMPARE(eval("q.passage === '' && q.remainingMs() === 0"), "true");
        QCOMPARE(eval("snap.question === undefined && snap.total === 0"), "true");
    }

    // Reads the properties by name through the meta object, the way QML reaches them, so a
    // property that is renamed or no longer declared shows up here.
    void recordsReachQmlAsValues()
    {
        const LiveQuestion q =
            LiveQuestion::fromJson(jsonObject(R"({"options": [{"id": "a", "text": "A"}]})"));
        const QVariant v = QVariant::fromValue(q);
        const QMetaObject &mo = LiveQuestion::staticMetaObject;
        // readOnGadget needs the address of the record itself. constData gives the address of the
        // copy inside the variant, which lives as long as v does.
        const QVariantList options =
            mo.property(mo.indexOfProperty("options")).readOnGadget(v.constData()).toList();
        QCOMPARE(options.size(), 1);
        QCOMPARE(options.at(0).value<LiveOption>().id, "a");
        const HostSnapshot empty;
        const QMetaObject &smo = HostSnapshot::staticMetaObject;
        // A question that is not there must read as an invalid variant, which QML shows as
        // undefined, and not as a default question.
        QVERIFY(!smo.property(smo.indexOfProperty("question")).readOnGadget(&empty).isValid());
    }
};

// No window system is needed, as QCoreApplication is enough for the script engine. The moc output
// is included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
