/*
 * Tests the model behind the screen where a teacher picks who takes a live test and starts it. A
 * picker gets a test id, perhaps a card, and then the batches, whose first list seeds the choice;
 * the tests then make choices and read back texts, readiness and the start request. The later
 * tests hand in a recording API, a recording reloader and a router, and follow a start from the
 * request to the list reload and the move to the run. Holding a start in the API lets them look at
 * the model midway.
 */
#include "core/networkexception.h"
#include "features/audience/audiencepickermodel.h"
#include "support/recordingentryreloader.h"
#include "support/recordinglivetestapi.h"

#include <QSignalSpy>
#include <QTest>

using qv::AudiencePickerModel;
using qv::AutoSettings;
using qv::LiveTestBatch;
using qv::LiveTestCard;
using qv::LiveTestSession;
using qv::test::RecordingEntryReloader;
using qv::test::RecordingLiveTestApi;

// Lets optional values be columns of the data tables and be fetched by type.
Q_DECLARE_METATYPE(std::optional<LiveTestCard>)
Q_DECLARE_METATYPE(std::optional<AutoSettings>)

namespace {

// Ids and titles are matched by position, so both lists need the same order and length. The
// settings are assigned even when left at their default, so a card made here has settings to send.
LiveTestCard cardOf(QStringList courseIds, QStringList courseTitles, AutoSettings autoSettings = {})
{
    LiveTestCard card;
    card.id = QStringLiteral("lt-1");
    card.title = QStringLiteral("Motion and forces");
    card.courseIds = std::move(courseIds);
    card.courseTitles = std::move(courseTitles);
    card.subjectTitle = QStringLiteral("Physics");
    card.questionCount = 12;
    card.secondsPerQuestion = 30;
    card.autoSettings = autoSettings;
    return card;
}

LiveTestBatch batchOf(const QString &id, const QString &courseId, const QString &courseTitle, int students)
{
    return LiveTestBatch{.batchId = id,
                         .batchName = QStringLiteral("Batch ") + id,
                         .courseId = courseId,
                         .courseTitle = courseTitle,
                         .studentCount = students};
}

// The model takes its batches as a QVariant holding a list of QVariants. An empty input still
// gives a valid QVariant with an empty list, which means "loaded, none there" and differs from a
// null QVariant.
QVariant listOf(const QList<LiveTestBatch> &batches)
{
    QVariantList list;
    for (const auto &b : batches)
        list.append(QVariant::fromValue(b));
    return list;
}

// The courses run physics, chemistry, maths; tests on summaries and requests rely on that order.
const LiveTestCard threeCourses =
    cardOf({QStringLiteral("c-phy"), QStringLiteral("c-chem"), QStringLiteral("c-math")},
           {QStringLiteral("Physics 11"), QStringLiteral("Chemistry 11"), QStringLiteral("Maths 11")});
const LiveTestCard oneCourse = cardOf({QStringLiteral("c-phy")}, {QStringLiteral("Physics 11")});

// Two physics batches, one chemistry batch; the last one has no course title.
const QList<LiveTestBatch> mixedBatches{
    batchOf(QStringLiteral("b1"), QStringLiteral("c-phy"), QStringLiteral("Physics 11"), 12),
    batchOf(QStringLiteral("b2"), QStringLiteral("c-chem"), QStringLiteral("Chemistry 11"), 9),
    batchOf(QStringLiteral("b3"), QStringLiteral("c-phy"), QStringLiteral("Physics 11"), 7),
    batchOf(QStringLiteral("b4"), QStringLiteral("c-bio"), QString(), 5),
};

// Sets up a picker as far as the loaded screen would, without services. The batches go in last,
// because their first arrival seeds the choice. With no card, setCard is not called at all, so the
// model has only the batches to take course names from.
std::unique_ptr<AudiencePickerModel> pickerOf(const std::optional<LiveTestCard> &card,
                                              const QList<LiveTestBatch> &batches)
{
    auto picker = std::make_unique<AudiencePickerModel>();
    picker->setTestId(QStringLiteral("lt-1"));
    if (card)
        picker->setCard(QVariant::fromValue(*card));
    picker->setBatches(listOf(batches));
    return picker;
}

// The services a start goes through, handed in as the screen does.
struct Services {
    RecordingLiveTestApi api;
    RecordingEntryReloader entries;
    qv::Router router{true};

    // The picker gets plain pointers to these members. Tests declare Services before the picker,
    // so the picker is destroyed first and does not outlive what it points to.
    void handTo(AudiencePickerModel &picker)
    {
        picker.setApi(&api);
        picker.setEntries(&entries);
        picker.setRouter(&router);
    }
};

} // namespace

class TestAudiencePickerModel : public QObject {
    Q_OBJECT

private slots:
    void firstListSeedsOnce_data()
    {
        QTest::addColumn<QList<LiveTestBatch>>("batches");
        QTest::addColumn<bool>("wholeCourse");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("batchesHint");
        QTest::addColumn<QString>("summary");

        QTest::newRow("no batches: whole course at once")
            << QList<LiveTestBatch>{} << true << QStringList{} << true << "No batches in this course"
            << "All students of Physics 11, Chemistry 11, Maths 11";
        // Picking the only batch in advance saves a click, but it does not choose "batches" over
        // "whole course". Until the teacher decides, the picker is not ready and the summary still
        // asks.
        QTest::newRow("one batch: picked, nothing chosen yet")
            << QList<LiveTestBatch>{mixedBatches.first()} << false << QStringList{"b1"} << false
            << "Only the students of the batches you pick"
            << "Who gets it?";
        QTest::newRow("several batches: nothing picked")
            << mixedBatches << false << QStringList{} << false << "Only the students of the batches you pick"
            << "Who gets it?";
    }

    // Checks the state right after the first list, then sends the same list again to show that
    // seeding happens once.
    void firstListSeedsOnce()
    {
        QFETCH(QList<LiveTestBatch>, batches);
        QFETCH(bool, wholeCourse);
        QFETCH(QStringList, selected);
        QFETCH(bool, ready);
        QFETCH(QString, batchesHint);
        QFETCH(QString, summary);

        auto picker = pickerOf(threeCourses, batches);
        QCOMPARE(picker->wholeCourseChosen(), wholeCourse);
        // Holds in all rows: a list of batches by itself does not settle on batches, even when one
        // of them is already picked.
        QVERIFY(!picker->batchesChosen());
        QCOMPARE(picker->selectedBatchIds(), selected);
        QCOMPARE(picker->ready(), ready);
        QCOMPARE(picker->canStart(), ready);
        QCOMPARE(picker->batchesHint(), batchesHint);
        QCOMPARE(picker->batchesSelectable(), !batches.isEmpty());
        QCOMPARE(picker->summary(), summary);

        // A later list (a reload) never undoes what the teacher did.
        if (!selected.isEmpty())
            picker->toggleBatch(selected.first());
        // In the one-batch row b1 has just been unpicked. Seeding again would pick it once more,
        // and the check for an empty selection below would fail.
        picker->setBatches(listOf(batches));
        QCOMPARE(picker->wholeCourseChosen(), wholeCourse);
        QVERIFY(picker->selectedBatchIds().isEmpty());
    }

    // A null value means the list is still loading and must not seed. Taking it for an empty list
    // would choose the whole course before the batches were known.
    void noListBeforeItLoads()
    {
        AudiencePickerModel picker;
        picker.setTestId(QStringLiteral("lt-1"));
        picker.setBatches(QVariant());
        QVERIFY(!picker.seeded());
        QVERIFY(!picker.wholeCourseChosen());
        // An empty list that has arrived does seed, and with no batches only the whole course is
        // left to choose.
        picker.setBatches(listOf({}));
        QVERIFY(picker.seeded());
        QVERIFY(picker.wholeCourseChosen());
    }

    void oneBatchSummaryOnceChosen()
    {
        auto picker = pickerOf(oneCourse, {mixedBatches.first()});
        // No toggle is needed: seeding picked b1 already, so choosing batches is enough to be
        // ready. Toggling b1 here would unpick it.
        picker->chooseBatches();
        QCOMPARE(picker->summary(), QStringLiteral("1 batch · 12 students"));
        QVERIFY(picker->canStart());
        QCOMPARE(picker->startRequest().batchIds, QStringList{"b1"});
        QCOMPARE(picker->startRequest().wholeCourse, false);
    }

    // With no batches to pick from, the call is ignored and the seeded whole-course choice stays.
    // Switching would leave the teacher with a choice that can't be completed.
    void noBatchesCannotBeChosen()
    {
        auto picker = pickerOf(oneCourse, {});
        picker->chooseBatches();
        QVERIFY(picker->wholeCourseChosen());
        QVERIFY(!picker->batchesChosen());
    }

    void wholeCourse_data()
    {
        QTest::addColumn<std::optional<LiveTestCard>>("card");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("choiceTitle");
        QTest::addColumn<bool>("showsCourses");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("courseIds");

        // With one course there is nothing to check or uncheck, so the request names no course ids
        // and the wholeCourse flag says it all.
        QTest::newRow("one course") << std::optional(oneCourse) << "Motion and forces"
                                    << "All students of the course" << false << "All students of Physics 11"
                                    << QStringList{};
        // Several courses are all checked from the start and are sent by id, in the card's order.
        QTest::newRow("three courses, all checked at first")
            << std::optional(threeCourses) << "Motion and forces"
            << "All students of the courses" << true << "All students of Physics 11, Chemistry 11, Maths 11"
            << QStringList{"c-phy", "c-chem", "c-math"};
        // Without a card the course label comes from the batches: titles, else ids, first appearance.
        QTest::newRow("no card yet") << std::optional<LiveTestCard>() << "Who takes this test?"
                                     << "All students of the course" << false
                                     << "All students of Physics 11, Chemistry 11, c-bio" << QStringList{};
    }

    // Runs the whole-course path from a list that seeds nothing, so the choice must come from
    // chooseWholeCourse() itself.
    void wholeCourse()
    {
        QFETCH(std::optional<LiveTestCard>, card);
        QFETCH(QString, title);
        QFETCH(QString, choiceTitle);
        QFETCH(bool, showsCourses);
        QFETCH(QString, summary);
        QFETCH(QStringList, courseIds);

        auto picker = pickerOf(card, mixedBatches);
        QCOMPARE(picker->title(), title);
        // The pills are drawn from the card, so they are there exactly when a card is.
        QCOMPARE(picker->pillTexts().isEmpty(), !card.has_value());
        QVERIFY(!picker->ready());
        picker->chooseWholeCourse();
        QCOMPARE(picker->wholeCourseTitle(), choiceTitle);
        QCOMPARE(picker->showsCourses(), showsCourses);
        // In the row without a card, b1 and b3 give "Physics 11" once, b2 gives "Chemistry 11",
        // and b4, which has no title, falls back to "c-bio".
        QCOMPARE(picker->summary(), summary);
        QVERIFY(picker->canStart());
        const qv::StartRequest request = picker->startRequest();
        QCOMPARE(request.testId, QStringLiteral("lt-1"));
        QVERIFY(request.wholeCourse);
        QCOMPARE(request.courseIds, courseIds);
        // Course ids and batch ids are two ways to name an audience; a whole-course request
        // carries no batches.
        QVERIFY(request.batchIds.isEmpty());
    }

    // The texts come from the values in cardOf: 12 questions, 30 seconds each and the subject. The
    // hint lists the courses by title, in the card's order.
    void pillsOfTheCard()
    {
        auto picker = pickerOf(threeCourses, mixedBatches);
        QCOMPARE(picker->pillTexts(), (QStringList{"12 questions", "30 s each", "Physics"}));
        QCOMPARE(
            picker->wholeCourseHint(),
            QStringLiteral("Everyone enrolled in Physics 11, Chemistry 11, Maths 11, in a batch or not"));
    }

    // The screen may have the whole list of live tests instead of one card. The model then finds
    // its own card by test id.
    void cardFromTheLiveTestsList()
    {
        AudiencePickerModel picker;
        picker.setTestId(QStringLiteral("lt-1"));
        QCOMPARE(picker.title(), QStringLiteral("Who takes this test?"));
        LiveTestCard other = oneCourse;
        other.id = QStringLiteral("lt-2");
        other.title = QStringLiteral("Other");
        // The card of another test comes first, so a model that simply took the first entry would
        // show "Other".
        picker.setCards(QVariantList{QVariant::fromValue(other), QVariant::fromValue(threeCourses)});
        QCOMPARE(picker.title(), QStringLiteral("Motion and forces"));
        QVERIFY(picker.severalCourses());
    }

    // Unchecking all the courses is allowed, but it leaves no audience: the choice stays on whole
    // course while the picker stops being ready and the summary asks for a course.
    void uncheckingCoursesToNone()
    {
        auto picker = pickerOf(threeCourses, mixedBatches);
        picker->chooseWholeCourse();
        picker->toggleCourse(QStringLiteral("c-chem"));
        QCOMPARE(picker->summary(), QStringLiteral("All students of Physics 11, Maths 11"));
        picker->toggleCourse(QStringLiteral("c-phy"));
        picker->toggleCourse(QStringLiteral("c-math"));
        QCOMPARE(picker->summary(), QStringLiteral("Pick at least one course"));
        QVERIFY(!picker->ready());
        QVERIFY(!picker->canStart());
        // Checked again in another order: the request keeps the card's order.
        picker->toggleCourse(QStringLiteral("c-math"));
        picker->toggleCourse(QStringLiteral("c-phy"));
        QCOMPARE(picker->startRequest().courseIds, (QStringList{"c-phy", "c-math"}));
        // The course choice survives a switch to batches and back.
        picker->chooseBatches();
        picker->chooseWholeCourse();
        // This list keeps the order of checking, maths then physics, while the request above sorts
        // the same two by the card. Code that needs the card's order must not read it from here.
        QCOMPARE(picker->chosenCourseIds(), (QStringList{"c-math", "c-phy"}));
    }

    // Groups are formed by the label the teacher sees, not by course id, and stand in the order
    // their labels first appear.
    void groupsByCourseLabel()
    {
        QList<LiveTestBatch> batches = mixedBatches;
        // A second course of the same title joins the first course's group.
        batches.append(
            batchOf(QStringLiteral("b5"), QStringLiteral("c-phy-2"), QStringLiteral("Physics 11"), 3));
        auto picker = pickerOf(threeCourses, batches);
        const QVariantList groups = picker->groups();
        // Five batches from four course ids give three groups, because c-phy and c-phy-2 share a
        // title.
        QCOMPARE(groups.size(), 3);
        QStringList labels;
        QList<QStringList> ids;
        for (const QVariant &g : groups) {
            labels << g.toMap().value(QStringLiteral("label")).toString();
            QStringList groupIds;
            for (const QVariant &b : g.toMap().value(QStringLiteral("batches")).toList())
                groupIds << b.toMap().value(QStringLiteral("batchId")).toString();
            ids << groupIds;
        }
        QCOMPARE(labels, (QStringList{"Physics 11", "Chemistry 11", "c-bio"}));
        // b5 is last in the list yet joins b1 and b3 in the first group; b4 has no course title
        // and stands under its course id.
        QCOMPARE(ids, (QList<QStringList>{{"b1", "b3", "b5"}, {"b2"}, {"b4"}}));
        QCOMPARE(groups.first()
                     .toMap()
                     .value(QStringLiteral("batches"))
                     .toList()
                     .first()
                     .toMap()
                     .value(QStringLiteral("countText")),
                 QVariant(QStringLiteral("12 students")));
    }

    // Follows one group's button through both its states while a batch of another group stays
    // picked.
    void selectAllAndClear()
    {
        auto picker = pickerOf(threeCourses, mixedBatches);
        picker->chooseBatches();
        const QString physics = QStringLiteral("Physics 11");
        picker->toggleBatch(QStringLiteral("b2"));
        picker->toggleBatch(QStringLiteral("b3"));
        // Only b3 of the two physics batches is picked. A partly picked group offers to complete
        // itself, not to clear.
        QCOMPARE(picker->groupActions().value(physics).toString(), QStringLiteral("Select all"));
        picker->toggleGroup(physics);
        // Only b1 was still to be added, so it goes to the end. b2 and b3 keep their places, and
        // b3 is not listed twice.
        QCOMPARE(picker->selectedBatchIds(), (QStringList{"b2", "b3", "b1"}));
        QCOMPARE(picker->groupActions().value(physics).toString(), QStringLiteral("Clear"));
        // 9 from b2, 7 from b3 and 12 from b1 make 28.
        QCOMPARE(picker->summary(), QStringLiteral("3 batches · 28 students"));
        // "Clear" removes only that group's batches.
        picker->toggleGroup(physics);
        QCOMPARE(picker->selectedBatchIds(), QStringList{"b2"});
        QCOMPARE(picker->groupActions().value(physics).toString(), QStringLiteral("Select all"));
        QCOMPARE(picker->summary(), QStringLiteral("1 batch · 9 students"));
    }

    void batchesInPickOrder()
    {
        auto picker = pickerOf(threeCourses, mixedBatches);
        picker->chooseBatches();
        QCOMPARE(picker->summary(), QStringLiteral("Who gets it?"));
        QVERIFY(!picker->ready());
        // b4, b1 and b2 are picked in turn; the second b1 unpicks it, leaving b4, b2; the third
        // picks it again, now at the end. The request therefore holds b4, b2, b1.
        for (const char *id : {"b4", "b1", "b2", "b1", "b1"})
            picker->toggleBatch(QString::fromLatin1(id));
        QCOMPARE(picker->startRequest().batchIds, (QStringList{"b4", "b2", "b1"}));
        QVERIFY(!picker->startRequest().wholeCourse);
        // Although the card has three courses checked by default, none of them may slip into a
        // request for batches.
        QVERIFY(picker->startRequest().courseIds.isEmpty());
    }

    // Settings edited in the picker win over the card's, and the card's win over the defaults. The
    // "effective" column is what the screen shows, "sent" what the request carries.
    void autoSettings_data()
    {
        QTest::addColumn<std::optional<LiveTestCard>>("card");
        QTest::addColumn<std::optional<AutoSettings>>("edited");
        QTest::addColumn<AutoSettings>("effective");
        QTest::addColumn<std::optional<AutoSettings>>("sent");

        const AutoSettings ofCard{
            .autoReveal = true, .autoNext = false, .revealSeconds = 10, .autoStartSeconds = 0};
        const AutoSettings edited{
            .autoReveal = true, .autoNext = true, .revealSeconds = 5, .autoStartSeconds = 60};
        const LiveTestCard withAuto =
            cardOf({QStringLiteral("c-phy")}, {QStringLiteral("Physics 11")}, ofCard);

        // Showing defaults is not the same as asking for them: with no card and no edit, the
        // request leaves the settings unset.
        QTest::newRow("no card, untouched: default shown, nothing sent")
            << std::optional<LiveTestCard>() << std::optional<AutoSettings>() << AutoSettings{}
            << std::optional<AutoSettings>();
        QTest::newRow("card's settings")
            << std::optional(withAuto) << std::optional<AutoSettings>() << ofCard << std::optional(ofCard);
        QTest::newRow("edited over the card's")
            << std::optional(withAuto) << std::optional(edited) << edited << std::optional(edited);
        QTest::newRow("edited without a card")
            << std::optional<LiveTestCard>() << std::optional(edited) << edited << std::optional(edited);
    }

    // The effective settings are read before an audience is chosen, since they do not depend on
    // it.
    void autoSettings()
    {
        QFETCH(std::optional<LiveTestCard>, card);
        QFETCH(std::optional<AutoSettings>, edited);
        QFETCH(AutoSettings, effective);
        QFETCH(std::optional<AutoSettings>, sent);

        auto picker = pickerOf(card, mixedBatches);
        if (edited)
            picker->setAutoSettings(*edited);
        QCOMPARE(picker->effectiveAutoSettings(), effective);
        picker->chooseWholeCourse();
        QCOMPARE(picker->startRequest().autoSettings, sent);
    }

    // Covers how the run screen's arguments are put together from the session that the server
    // answered, with the card and the picked batches filling the gaps.
    void runArgs_data()
    {
        QTest::addColumn<bool>("withCard");
        QTest::addColumn<bool>("batches");
        QTest::addColumn<QString>("sessionTitle");
        QTest::addColumn<int>("invited");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("questionCount");
        QTest::addColumn<int>("runInvited");

        QTest::newRow("session's own") << true << true << "Run title" << 30 << "Run title" << 12 << 30;
        // The count falls back to the picked batches: 9 from b2, 5 from b4 and 7 from b3 make 21.
        // The empty title falls back to the card's.
        QTest::newRow("invited 0 on batches: the picked batches' students")
            << true << true << "" << 0 << "Motion and forces" << 12 << 21;
        // For a whole course the batch counts say nothing certain about who is enrolled, so no
        // number is made up and 0 stands.
        QTest::newRow("invited 0 on whole course stays 0")
            << true << false << "" << 0 << "Motion and forces" << 12 << 0;
        // A negative count falls back to the batches just as 0 does. With no card, the title stays
        // empty and the question count is 0.
        QTest::newRow("no card, no title") << false << true << "" << -1 << "" << 0 << 21;
    }

    void runArgs()
    {
        QFETCH(bool, withCard);
        QFETCH(bool, batches);
        QFETCH(QString, sessionTitle);
        QFETCH(int, invited);
        QFETCH(QString, title);
        QFETCH(int, questionCount);
        QFETCH(int, runInvited);

        // The session is built by hand, so runArgsFor() can be checked without an API or a start.
        auto picker = pickerOf(withCard ? std::optional(threeCourses) : std::nullopt, mixedBatches);
        if (batches) {
            picker->chooseBatches();
            picker->toggleBatch(QStringLiteral("b2"));
            picker->toggleBatch(QStringLiteral("b4"));
            picker->toggleBatch(QStringLiteral("b3"));
        } else {
            picker->chooseWholeCourse();
        }
        LiveTestSession session;
        session.id = QStringLiteral("run-7");
        session.title = sessionTitle;
        session.invited = invited;
        const qv::RunArgs args = picker->runArgsFor(session);
        QCOMPARE(args.sessionId, QStringLiteral("run-7"));
        QCOMPARE(args.title, title);
        QCOMPARE(args.questionCount, questionCount);
        QCOMPARE(args.invited, runInvited);
    }

    // The screen redraws on this one signal, so a change that kept quiet would leave old texts on
    // view.
    void everyChangeTellsTheScreen()
    {
        auto picker = pickerOf(threeCourses, mixedBatches);
        // Attached after the setup, so the signals from setting the card and the batches are not
        // counted.
        QSignalSpy changed(picker.get(), &AudiencePickerModel::changed);
        picker->chooseWholeCourse();
        picker->toggleCourse(QStringLiteral("c-phy"));
        picker->chooseBatches();
        picker->toggleBatch(QStringLiteral("b1"));
        picker->toggleGroup(QStringLiteral("Chemistry 11"));
        // These settings equal the card's own, so the values shown do not change, but the edit is
        // still announced.
        picker->setAutoSettings(AutoSettings{});
        // Six calls, six signals. A call that signalled twice would fail here just like one that
        // did not signal.
        QCOMPARE(changed.count(), 6);
    }

    // Follows a successful start in two halves, before and after the API answers. The request must
    // be out while the lists are untouched; only the answer may bring the reload and the move to
    // the run.
    void aStartSendsTheRequestThenReloadsTheListsAndShowsTheRun()
    {
        Services services;
        services.api.startAnswer.id = QStringLiteral("run 7");
        services.api.startAnswer.invited = 21;
        // Must be set before start(); otherwise the API answers at once and there is no midway
        // state to look at.
        services.api.holdStarts = true;
        auto picker = pickerOf(threeCourses, mixedBatches);
        services.handTo(*picker);
        picker->chooseBatches();
        picker->toggleBatch(QStringLiteral("b3"));
        picker->toggleBatch(QStringLiteral("b2"));

        picker->start();
        // Checked without waiting: the request reaches the API within the call to start(), before
        // the first wait.
        QCOMPARE(services.api.starts.size(), 1);
        const RecordingLiveTestApi::StartCall &sent = services.api.starts.first();
        QCOMPARE(sent.testId, QStringLiteral("lt-1"));
        QVERIFY(!sent.wholeCourse);
        QCOMPARE(sent.batchIds, (QStringList{"b3", "b2"}));
        QVERIFY(sent.courseIds.isEmpty());
        // The teacher edited nothing, so the card's own settings are sent.
        QCOMPARE(sent.autoSettings, std::optional<AutoSettings>(threeCourses.autoSettings));
        QVERIFY(picker->busy());
        // Reloading now could fetch lists that do not yet hold the new run.
        QVERIFY(services.entries.invalidated.isEmpty());

        services.api.releaseStarts();
        // The id "run 7" is escaped for the address, while the arguments below keep it as the
        // server gave it. The check waits because the held start may resume through the event
        // loop.
        QTRY_COMPARE(services.router.location(), QStringLiteral("/run/run%207"));
        QCOMPARE(services.entries.invalidated, (QStringList{"liveTests", "pastSessions"}));
        const qv::RunArgs args = services.router.stack().last().extra.value<qv::RunArgs>();
        QCOMPARE(args.sessionId, QStringLiteral("run 7"));
        // The server's 21 is used as it is; the picked batches, 7 and 9 students, would have given
        // 16.
        QCOMPARE(args.invited, 21);
        QCOMPARE(services.router.depth(), 1); // replaced, so Back does not return to the picker
        QVERIFY(picker->busy());              // until the screen goes
    }

    // A failure must leave the picker usable: no longer busy, with a message to show, the lists
    // not reloaded and the router where it was. The same picker then starts again.
    void aFailedStartSaysWhyAndCanBeTriedAgain()
    {
        Services services;
        services.api.startFailure = std::make_exception_ptr(qv::NetworkException(QStringLiteral("refused")));
        // An empty batch list seeds the whole course, so this picker is ready with no further
        // choice.
        auto picker = pickerOf(oneCourse, {});
        services.handTo(*picker);
        picker->start();
        // No waiting is needed, since starts are not held here and the failure arrives before
        // start() returns.
        QVERIFY(!picker->busy());
        QCOMPARE(picker->errorMessage(),
                 QStringLiteral("No connection to the server. Check the internet and try again."));
        QVERIFY(services.entries.invalidated.isEmpty());
        QCOMPARE(services.router.location(), QStringLiteral("/"));

        // An empty exception pointer counts as no failure, so the next start gets startAnswer.
        services.api.startFailure = {};
        services.api.startAnswer.id = QStringLiteral("run-8");
        picker->start();
        QCOMPARE(services.api.starts.size(), 2);
        QVERIFY(services.api.starts.last().wholeCourse);
        QCOMPARE(services.router.location(), QStringLiteral("/run/run-8"));
    }

    // A start already sent creates its run whether or not the picker is still there, so the lists
    // must reload without it. What follows the answer may therefore not rely on the model being
    // alive.
    void theListsReloadEvenWhenThePickerHasGone()
    {
        Services services;
        services.api.holdStarts = true;
        auto picker = pickerOf(oneCourse, {});
        services.handTo(*picker);
        picker->start();
        // Destroys the picker while its start is still waiting in the API; the reloader and the
        // router live on in services.
        picker.reset();
        services.api.releaseStarts();
        QTRY_COMPARE(services.entries.invalidated, (QStringList{"liveTests", "pastSessions"}));
        // The teacher has left the picker, so the late answer must not pull them to the run
        // screen.
        QCOMPARE(services.router.location(), QStringLiteral("/"));
    }

    // Each row breaks one condition for a start: an audience, no other start under way, and an API
    // to send to.
    void aStartThatMayNotRunSendsNothing_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("alreadyStarting");
        QTest::addColumn<bool>("withApi");
        QTest::newRow("no audience picked yet") << false << false << true;
        QTest::newRow("a start already under way") << true << true << true;
        QTest::newRow("no live test API handed in") << true << false << false;
    }

    // A refused start must be silent: no request, no error message and no change to busy.
    void aStartThatMayNotRunSendsNothing()
    {
        QFETCH(bool, ready);
        QFETCH(bool, alreadyStarting);
        QFETCH(bool, withApi);
        Services services;
        services.api.holdStarts = true;
        auto picker = pickerOf(threeCourses, mixedBatches);
        services.handTo(*picker);
        // Taken away after handTo(), so the reloader and the router are in place and only the API
        // is absent.
        if (!withApi)
            picker->setApi(nullptr);
        if (ready)
            picker->chooseWholeCourse();
        QCOMPARE(picker->ready(), ready);
        if (alreadyStarting)
            picker->start();
        // Already 1 in the row with a start under way and 0 in the others, so the test compares
        // with this count and not with zero.
        const qsizetype before = services.api.starts.size();

        picker->start();
        QCOMPARE(services.api.starts.size(), before);
        // Stays true where the first start is still held, and must not turn true where nothing was
        // sent.
        QCOMPARE(picker->busy(), alreadyStarting);
        QVERIFY(picker->errorMessage().isEmpty());
        services.api.releaseStarts();
        // Lets the event loop turn once after the release. A second start that had been queued
        // instead of refused could go out now, and the count would show it.
        QTest::qWait(0);
        QCOMPARE(services.api.starts.size(), before);
    }
};

QTEST_MAIN(TestAudiencePickerModel)
#include "tst_audiencepickermodel.moc"
