/*
 * Holds the choice of who takes a live test and starts the run from it. The setters take in the
 * test, its card and the batches, announce the new inputs and then everything derived from them.
 * Titles, groups, summary and readiness are worked out afresh from that state on request, and the
 * user's choices change it through edit(), which also clears the last error. start() takes a
 * snapshot of the choices, sends it through the API and, on success, replaces the screen with the
 * run.
 */
#include "features/audience/audiencepickermodel.h"

#include "api/livetestapi.h"
#include "api/messageof.h"
#include "features/entries.h"
#include "features/entryreloader.h"
#include "nav/router.h"
#include "nav/routes.h"
#include "l10n/l10n.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

namespace qv {
namespace {

// Keeps the elements whose type is exactly T and drops the others without converting them; a value
// that holds no list gives an empty one.
template <typename T> QList<T> listOf(const QVariant &value)
{
    QList<T> out;
    for (const QVariant &item : value.toList()) {
        if (item.metaType() == QMetaType::fromType<T>())
            out.append(item.value<T>());
    }
    return out;
}

} // namespace

AudiencePickerModel::AudiencePickerModel(QObject *parent) : QObject(parent) {}

void AudiencePickerModel::setApi(LiveTestApi *api)
{
    if (api == m_api)
        return;
    m_api = api;
    emit servicesChanged();
}

void AudiencePickerModel::setEntries(EntryReloader *entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    emit servicesChanged();
}

void AudiencePickerModel::setRouter(Router *router)
{
    if (router == m_router)
        return;
    m_router = router;
    emit servicesChanged();
}

void AudiencePickerModel::setTestId(const QString &testId)
{
    if (testId == m_testId)
        return;
    m_testId = testId;
    emit inputsChanged();
    // The id decides which card of the list card() finds, so the title, pills and courses can
    // change with it.
    emit changed();
}

QVariant AudiencePickerModel::cardValue() const
{
    // Returns only a card set directly, not one that card() finds in the list.
    return m_routeCard ? QVariant::fromValue(*m_routeCard) : QVariant();
}

void AudiencePickerModel::setCard(const QVariant &card)
{
    // A value of another type, an empty one included, clears the card, and card() goes back to
    // searching the list by id.
    if (card.metaType() == QMetaType::fromType<LiveTestCard>())
        m_routeCard = card.value<LiveTestCard>();
    else
        m_routeCard.reset();
    emit inputsChanged();
    emit changed();
}

void AudiencePickerModel::setCards(const QVariant &cards)
{
    m_cardsValue = cards;
    m_cards = listOf<LiveTestCard>(cards);
    emit inputsChanged();
    emit changed();
}

void AudiencePickerModel::setBatches(const QVariant &batches)
{
    m_batchesValue = batches;
    // Filled before seed() runs, because seed() decides by the number of batches.
    m_batches = listOf<LiveTestBatch>(batches);
    // Only a loaded list counts; "not loaded yet" is no list at all.
    if (batches.canConvert<QVariantList>() && batches.isValid() && !batches.isNull())
        seed();
    emit inputsChanged();
    emit changed();
}

// Sets the starting choice: no batches selects the whole course, a single batch is ticked, and
// with two or more nothing is ticked for the user.
void AudiencePickerModel::seed()
{
    // Once per screen: later lists never override what the teacher did.
    if (m_seeded)
        return;
    m_seeded = true;
    if (m_batches.isEmpty())
        m_audience = Audience::WholeCourse;
    else if (m_batches.size() == 1 && !m_selected.contains(m_batches.first().batchId))
        m_selected.append(m_batches.first().batchId);
}

// A card set directly wins over the list and is not checked against m_testId. With neither there
// is no card, and callers must cope with that.
std::optional<LiveTestCard> AudiencePickerModel::card() const
{
    if (m_routeCard)
        return m_routeCard;
    for (const LiveTestCard &c : m_cards) {
        if (c.id == m_testId)
            return c;
    }
    return std::nullopt;
}

QString AudiencePickerModel::title() const
{
    const auto c = card();
    return c ? c->title : l10n().whoTakesTest();
}

QStringList AudiencePickerModel::pillTexts() const
{
    const auto c = card();
    if (!c)
        return {};
    QStringList texts{l10n().questionsCount(c->questionCount), l10n().secondsEach(c->secondsPerQuestion)};
    if (!c->subjectTitleText().isEmpty())
        texts << c->subjectTitleText();
    return texts;
}

QList<std::pair<QString, QString>> AudiencePickerModel::testCourses() const
{
    QList<std::pair<QString, QString>> out;
    const auto c = card();
    if (!c)
        return out;
    // Ids and titles are paired by position, and a missing title is replaced by the id: ids c1, c2
    // with the one title Maths give (c1, Maths) and (c2, c2).
    for (qsizetype i = 0; i < c->courseIds.size(); ++i) {
        const QString &id = c->courseIds.at(i);
        out.append({id, i < c->courseTitles.size() ? c->courseTitles.at(i) : id});
    }
    return out;
}

// With fewer than two courses nothing is stored, so a card that arrives later still starts with
// all its courses chosen. Once stored, an empty list stays empty, which is how ready() notices
// that the last course was unticked.
QStringList AudiencePickerModel::chosenCourseIds() const
{
    const auto courses = testCourses();
    QStringList all;
    for (const auto &course : courses)
        all << course.first;
    // Made on first use while the test has several courses, then kept: every course starts chosen.
    if (courses.size() < 2)
        return m_chosenCourses.value_or(all);
    if (!m_chosenCourses)
        m_chosenCourses = all;
    return *m_chosenCourses;
}

// This text is also the key of a group: batches with the same label are shown and toggled
// together, even if their course ids differ.
QString AudiencePickerModel::labelOf(const LiveTestBatch &batch)
{
    return batch.courseTitle.isEmpty() ? batch.courseId : batch.courseTitle;
}

// Labels come in the order of their first batch, which fixes the order of the groups on screen.
QStringList AudiencePickerModel::labelsInOrder() const
{
    QStringList labels;
    for (const LiveTestBatch &b : m_batches) {
        const QString label = labelOf(b);
        if (!labels.contains(label))
            labels << label;
    }
    return labels;
}

QString AudiencePickerModel::courseLabel() const
{
    const auto c = card();
    // The card's titles come first; the batch labels stand in while there is no card or it has no
    // titles.
    if (c && !c->courseTitles.isEmpty())
        return c->courseTitles.join(QStringLiteral(", "));
    return labelsInOrder().join(QStringLiteral(", "));
}

QString AudiencePickerModel::wholeCourseTitle() const
{
    return severalCourses() ? l10n().wholeCoursesOption() : l10n().wholeCourseOption();
}

QString AudiencePickerModel::wholeCourseHint() const
{
    return l10n().wholeCourseOptionHint(courseLabel());
}

QVariantList AudiencePickerModel::courseRows() const
{
    QVariantList rows;
    for (const auto &course : testCourses()) {
        rows.append(
            QVariantMap{{QStringLiteral("id"), course.first}, {QStringLiteral("title"), course.second}});
    }
    return rows;
}

QString AudiencePickerModel::batchesHint() const
{
    return m_batches.isEmpty() ? l10n().noBatches() : l10n().pickBatchesHint();
}

QStringList AudiencePickerModel::idsOfGroup(const QString &label) const
{
    QStringList ids;
    for (const LiveTestBatch &b : m_batches) {
        if (labelOf(b) == label)
            ids << b.batchId;
    }
    return ids;
}

QVariantList AudiencePickerModel::groups() const
{
    QVariantList out;
    // Batches of one group need not be adjacent: labels A, B, A give group A with two rows, then
    // group B with one.
    for (const QString &label : labelsInOrder()) {
        QVariantList rows;
        for (const LiveTestBatch &b : m_batches) {
            if (labelOf(b) != label)
                continue;
            rows.append(QVariantMap{{QStringLiteral("batchId"), b.batchId},
                                    {QStringLiteral("batchName"), b.batchName},
                                    {QStringLiteral("countText"), l10n().studentsCount(b.studentCount)}});
        }
        out.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("batches"), rows}});
    }
    return out;
}

bool AudiencePickerModel::groupAllSelected(const QString &label) const
{
    const QStringList ids = idsOfGroup(label);
    // The empty check is needed because all_of is true for an empty range, and an unknown label
    // would count as fully selected.
    return !ids.isEmpty() &&
           std::all_of(ids.begin(), ids.end(), [this](const QString &id) { return m_selected.contains(id); });
}

QVariantMap AudiencePickerModel::groupActions() const
{
    QVariantMap out;
    // Uses the same test as toggleGroup(), so the button's text matches what pressing it does.
    for (const QString &label : labelsInOrder())
        out.insert(label, groupAllSelected(label) ? l10n().clearSelection() : l10n().selectAllButton());
    return out;
}

QString AudiencePickerModel::summary() const
{
    if (m_audience == Audience::WholeCourse) {
        QString covered;
        if (!severalCourses()) {
            covered = courseLabel();
        } else {
            QStringList titles;
            const QStringList chosen = chosenCourseIds();
            // Walks the test's courses rather than the chosen ids, so titles keep the test's order
            // whatever order they were ticked in.
            for (const auto &course : testCourses()) {
                if (chosen.contains(course.first))
                    titles << course.second;
            }
            covered = titles.join(QStringLiteral(", "));
        }
        // With several courses, an empty text means that none is ticked, and the user is asked to
        // pick one.
        return covered.isEmpty() ? l10n().pickOneCourse() : l10n().wholeCourseSummary(covered);
    }
    if (m_audience == Audience::Batches && !m_selected.isEmpty()) {
        // Two ticked batches of 20 and 15 students give a summary of 2 batches and 35 students.
        int students = 0;
        for (const LiveTestBatch &b : m_batches) {
            if (m_selected.contains(b.batchId))
                students += b.studentCount;
        }
        return l10n().selectedSummary(int(m_selected.size()), students);
    }
    return l10n().whoGetsIt();
}

// Guards startRun(): batches need at least one tick, several courses need at least one chosen, and
// no audience at all is not ready.
bool AudiencePickerModel::ready() const
{
    if (m_audience == Audience::WholeCourse)
        return !severalCourses() || !chosenCourseIds().isEmpty();
    if (m_audience == Audience::Batches)
        return !m_selected.isEmpty();
    return false;
}

AutoSettings AudiencePickerModel::effectiveAutoSettings() const
{
    // The user's own settings come first, then the card's, then the built-in default, so there is
    // always something to show.
    if (m_autoOverride)
        return *m_autoOverride;
    if (const auto c = card())
        return c->autoSettings;
    return AutoSettings{};
}

// Common end of the choices below: the error of an earlier failed start no longer fits the new
// choice, so it goes.
void AudiencePickerModel::edit()
{
    m_error.clear();
    emit changed();
}

void AudiencePickerModel::chooseWholeCourse()
{
    m_audience = Audience::WholeCourse;
    edit();
}

void AudiencePickerModel::chooseBatches()
{
    // Without batches the choice has no tap action.
    if (m_batches.isEmpty())
        return;
    m_audience = Audience::Batches;
    edit();
}

void AudiencePickerModel::toggleCourse(const QString &courseId)
{
    // Starts from the full set on first use, so with c1, c2 and c3 the first toggle of c2 leaves
    // c1 and c3.
    QStringList chosen = chosenCourseIds();
    if (chosen.contains(courseId))
        chosen.removeAll(courseId);
    else
        chosen.append(courseId);
    m_chosenCourses = chosen;
    edit();
}

void AudiencePickerModel::toggleBatch(const QString &batchId)
{
    if (m_selected.contains(batchId))
        m_selected.removeAll(batchId);
    else
        m_selected.append(batchId);
    edit();
}

void AudiencePickerModel::toggleGroup(const QString &label)
{
    const QStringList ids = idsOfGroup(label);
    // Decided before the loop, because the loop changes the selection this depends on. With b1
    // ticked and b2 not, the first call ticks b2 and the next one clears both.
    const bool clear = groupAllSelected(label);
    for (const QString &id : ids) {
        if (clear)
            m_selected.removeAll(id);
        else if (!m_selected.contains(id))
            m_selected.append(id);
    }
    edit();
}

void AudiencePickerModel::setAutoSettings(const AutoSettings &settings)
{
    m_autoOverride = settings;
    // Emitted directly and not through edit(), so an error on show stays.
    emit changed();
}

StartRequest AudiencePickerModel::startRequest() const
{
    StartRequest request;
    request.testId = m_testId;
    // The test's own settings when the panel was left alone; the built-in default is never sent.
    if (m_autoOverride)
        request.autoSettings = m_autoOverride;
    else if (const auto c = card())
        request.autoSettings = c->autoSettings;
    if (m_audience == Audience::WholeCourse) {
        request.wholeCourse = true;
        // With a single course the id list stays empty and wholeCourse alone says what is meant.
        if (severalCourses()) {
            const QStringList chosen = chosenCourseIds();
            // Sends the ids in the test's order; a course unticked and ticked again sits at the
            // end of the chosen list.
            for (const auto &course : testCourses()) {
                if (chosen.contains(course.first))
                    request.courseIds << course.first;
            }
        }
    } else {
        // Also reached when no audience is chosen, but startRun() checks ready() before it builds
        // a request.
        request.batchIds = m_selected;
    }
    return request;
}

RunArgs AudiencePickerModel::runArgsFor(const LiveTestSession &session) const
{
    const auto c = card();
    RunArgs args;
    args.sessionId = session.id;
    // The session's title wins, then the card's, then an empty text.
    args.title = !session.title.isEmpty() ? session.title : c ? c->title : QString();
    args.questionCount = c ? c->questionCount : 0;
    args.invited = session.invited;
    // A count of 1 or more from the session is kept. Otherwise the students of the ticked batches
    // are added up; for a whole course there is nothing to add up, and the session's number stays.
    if (session.invited < 1 && m_audience == Audience::Batches) {
        int students = 0;
        for (const LiveTestBatch &b : m_batches) {
            if (m_selected.contains(b.batchId))
                students += b.studentCount;
        }
        args.invited = students;
    }
    return args;
}

void AudiencePickerModel::start()
{
    // The task finishes on its own; every failure ends inside it.
    startRun();
}

QCoro::Task<void> AudiencePickerModel::startRun()
{
    // The busy check makes a second press during the wait do nothing, so one press starts one run.
    if (!ready() || m_busy || !m_api)
        co_return;
    // Built before the wait, so choices changed meanwhile do not alter what is sent.
    const StartRequest request = startRequest();
    m_busy = true;
    m_error.clear();
    emit changed();

    // The screen can be destroyed during the wait, so members may be touched after it only once
    // this pointer has been checked.
    const QPointer<AudiencePickerModel> self(this);
    // Taken before the wait: the lists are reloaded and the run is shown by the services this screen had.
    const QPointer<EntryReloader> entries = m_entries;
    const QPointer<Router> router = m_router;
    LiveTestSession session;
    std::exception_ptr failure;
    try {
        LiveTestApi *api = m_api;
        const QString testId = request.testId;
        const std::optional<AutoSettings> autoSettings = request.autoSettings;
        const bool wholeCourse = request.wholeCourse;
        const QStringList courseIds = request.courseIds;
        const QStringList batchIds = request.batchIds;
        session = co_await api->start(testId, autoSettings, wholeCourse, courseIds, batchIds);
    } catch (...) {
        // Kept and turned into text below; start() drops the task, so an exception leaving it
        // would reach nobody.
        failure = std::current_exception();
    }
    if (failure) {
        // With the screen gone there is nowhere to show the error, and writing the members would
        // touch a destroyed object.
        if (!self)
            co_return;
        // Cleared on failure so that the user can try again with the same choices.
        m_busy = false;
        m_error = messageOf(failure);
        emit changed();
        co_return;
    }
    // Both lists load again when next shown, whether or not this screen is still open.
    if (entries) {
        entries->invalidate(Entries::liveTests());
        entries->invalidate(Entries::pastSessions());
    }
    // The run has already started by now; without the screen or router only the move to it is left
    // out. The screen is needed because runArgsFor() reads its members.
    if (!self || !router)
        co_return;
    // Busy stays set: the screen is replaced.
    router->replace(Routes::run(session.id), QVariant::fromValue(runArgsFor(session)));
}

} // namespace qv
