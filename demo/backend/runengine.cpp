/*
 * Runs live tests on Qt timers: it starts runs, lets simulated students join and answer, and moves
 * each run through its questions by teacher commands or automatic steps. Both routes end in the
 * same transitions (open, lock, reveal, end), which change the LiveRun, send the host a message
 * and, while the run is live, let updateAuto plan the next step. Runs stay in m_runs after they
 * end, while the timers of a run live in a Scope that is made on first use and dropped at the end.
 * Delayed callbacks therefore carry ids and look the run up again, checking its state before they
 * act. Seeded runs take another path: their past is computed in one go, without messages or
 * waiting.
 */
#include "runengine.h"

#include "simulatedstudent.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace qv::demo {

namespace {
const QString notFound = QStringLiteral("Live test run not found.");
const QString notYours = QStringLiteral("Only the teacher who started this run can host it.");
const QString ended = QStringLiteral("This run has ended.");
constexpr qint64 autoRevealDelayMs = 2000;
constexpr qint64 resumeGraceMs = 2000;
// Lobby and answered counts change with every student: at most one message per window, the last one always.
constexpr qint64 announceWindowMs = 100;
} // namespace

// The timers of one live run. Dropping the scope stops all of them, the simulated class included.
struct RunEngine::Scope {
    // Receiver of the single-shot calls for joins, answers and delayed announcements. Destroying
    // it cancels those still pending, so they need no list of their own.
    QObject context;
    QTimer deadline;
    QTimer autoTimer;
    // Set when the automatic start is due but the lobby is empty; the next student to join clears
    // it and triggers the step again.
    bool waitingForStudent = false;
    // Number of repeat invitations so far. Round 0 is the invitation made by start(), so the first
    // repeat is round 1.
    int inviteRound = 0;
    // Time of the last sending per message name. Together with pendingAnnouncements, the names
    // that have a delayed sending under way, it limits the rate in announce().
    QHash<QString, qint64> lastAnnounced;
    QSet<QString> pendingAnnouncements;
};

RunEngine::RunEngine(DemoWorld *world, const DemoOptions &options, QObject *parent)
    : QObject(parent), m_world(world), m_options(options)
{
}

// Defined here because Scope is complete only in this file, and destroying a unique_ptr to it
// needs the full type.
RunEngine::~RunEngine() = default;

// Wall-clock milliseconds. Deadlines, step times and the serverNow sent to the host all use this
// clock, so they can be compared directly.
qint64 RunEngine::now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Converts a nominal duration to the run's own clock: 20000 ms at a timeScale of 0.1 gives 2000.
// The result is at least 1, so a tiny scale can't make a time limit of zero.
qint64 RunEngine::scaled(qint64 ms) const
{
    return std::max<qint64>(1, qint64(double(ms) * m_options.timeScale));
}

LiveRun *RunEngine::run(const QString &id)
{
    const auto it = m_runs.find(id);
    return it == m_runs.end() ? nullptr : it->second.get();
}

// Newest first. Runs with the same start time are ordered by id, descending, so the order doesn't
// depend on how the map is walked.
QList<const LiveRun *> RunEngine::runsOfCompany(const QString &companyId) const
{
    QList<const LiveRun *> out;
    for (const auto &[id, r] : m_runs)
        if (r->companyId == companyId)
            out.append(r.get());
    std::sort(out.begin(), out.end(), [](const LiveRun *a, const LiveRun *b) {
        return std::pair(a->startedAt, a->id) > std::pair(b->startedAt, b->id);
    });
    return out;
}

QList<const LiveRun *> RunEngine::runsOfTest(const QString &testId) const
{
    QList<const LiveRun *> out;
    for (const auto &[id, r] : m_runs)
        if (r->testId == testId)
            out.append(r.get());
    return out;
}

// Returns the run's timers, creating them on first use. Call it for live runs only: after endRun
// has removed the scope, another call would quietly make a new one.
RunEngine::Scope &RunEngine::scope(const LiveRun &run)
{
    auto &slot = m_scopes[run.id];
    if (!slot) {
        slot = std::make_unique<Scope>();
        slot->deadline.setSingleShot(true);
        slot->deadline.setTimerType(Qt::PreciseTimer);
        slot->autoTimer.setSingleShot(true);
        slot->autoTimer.setTimerType(Qt::PreciseTimer);
        const QString id = run.id;
        // The callback captures the id and not the run, and locks only a question that is still
        // open, so a timeout that comes after a manual lock does nothing.
        connect(&slot->deadline, &QTimer::timeout, this, [this, id] {
            LiveRun *r = this->run(id);
            if (r && r->questionState == LiveRun::QuestionState::Open)
                lockQuestion(*r);
        });
        connect(&slot->autoTimer, &QTimer::timeout, this, [this, id] { runAutoStep(id); });
    }
    return *slot;
}

// Takes ownership and fills in what follows from the test. The run's testId must name an existing
// test, and its invited list must be complete, since the names gathered here are what isInvited()
// checks.
LiveRun &RunEngine::addRun(std::unique_ptr<LiveRun> run)
{
    const DemoTest *test = m_world->test(run->testId);
    run->questions = test->questions;
    run->answers.resize(run->questions.size());
    run->secondsPerQuestion = test->secondsPerQuestion;
    // The limit is kept twice: secondsPerQuestion stays nominal for the simulated students, while
    // timeLimitMs is scaled and sets the real deadline.
    run->timeLimitMs = scaled(qint64(test->secondsPerQuestion) * 1000);
    // Counted before the run is put into m_runs, so the first run of a test gets 0 + 1 = 1.
    run->runNumber = int(runsOfTest(run->testId).size()) + 1;
    for (const auto &sid : run->invited)
        run->names.insert(sid, m_world->students.value(sid).name);
    const QString id = run->id;
    return *(m_runs[id] = std::move(run));
}

// The payload is taken by value, so adding serverNow leaves the caller's object as it was.
void RunEngine::emitToHost(LiveRun &run, const QString &name, QJsonObject payload)
{
    payload.insert(QStringLiteral("serverNow"), now());
    emit hostMessage(run.id, name, payload);
}

// Returns null and fills in error when the audience is refused; no run is created in that case. On
// success the run is in the lobby with the first joins already scheduled.
LiveRun *RunEngine::start(const DemoAccount &host, const DemoTest &test, const StartRequest &request,
                          QString *error)
{
    QStringList invited;
    QStringList batchNames;
    if (request.wholeCourse) {
        for (const auto &c : request.courseIds) {
            if (!test.courseIds.contains(c)) {
                *error = QStringLiteral("Course \"%1\" is not a course of this live test.").arg(c);
                return nullptr;
            }
        }
        // An empty course list stands for all courses of the test.
        invited =
            m_world->studentsOfCourses(request.courseIds.isEmpty() ? test.courseIds : request.courseIds);
    } else {
        if (request.batchIds.isEmpty()) {
            *error = QStringLiteral("Pick at least one batch.");
            return nullptr;
        }
        const auto allowed = m_world->batchesOfTest(test);
        for (const auto &bid : request.batchIds) {
            const auto it = std::find_if(allowed.begin(), allowed.end(),
                                         [&](const DemoBatch *b) { return b->id == bid; });
            if (it == allowed.end()) {
                *error = QStringLiteral("Batch \"%1\" does not take this live test.").arg(bid);
                return nullptr;
            }
            if (!batchNames.contains((*it)->name))
                batchNames.append((*it)->name);
            // A student may sit in several of the chosen batches but is invited once, at the first
            // place found.
            for (const auto &sid : (*it)->studentIds)
                if (!invited.contains(sid))
                    invited.append(sid);
        }
    }
    if (invited.isEmpty()) {
        *error = QStringLiteral("Nobody to invite: the chosen audience has no students.");
        return nullptr;
    }

    auto r = std::make_unique<LiveRun>();
    r->id = QStringLiteral("run-%1").arg(m_nextRunNumber++);
    r->testId = test.id;
    r->companyId = test.companyId;
    r->hostUserId = host.userId;
    r->hostName = host.fullName;
    r->title = test.title;
    r->batchNames = batchNames;
    r->wholeCourse = request.wholeCourse;
    r->invited = invited;
    r->autoSettings = request.autoSettings.value_or(test.autoSettings);
    // Must be set before updateAuto, which counts the automatic start from this moment.
    r->startedAt = now();
    LiveRun &run = addRun(std::move(r));
    scheduleJoins(run, run.invited, 0);
    updateAuto(run);
    return &run;
}

// Returns how many students were invited again, which is 0 when everyone has joined, or -1 with
// error filled in when the command is refused.
int RunEngine::inviteAgain(const QString &userId, const QString &runId, QString *error)
{
    LiveRun *r =
        commandTarget(userId, runId, error,
                      QStringLiteral("Only the teacher who started this run can invite its students."));
    if (!r)
        return -1;
    QStringList missing;
    for (const auto &sid : r->invited)
        if (!r->hasJoined(sid))
            missing.append(sid);
    // A student may still have a join pending from an earlier round. Both calls may then fire, and
    // join() turns down the second.
    scheduleJoins(*r, missing, ++scope(*r).inviteRound);
    return int(missing.size());
}

// Converts simulated time to a timer interval with the pace option, which is separate from
// timeScale: 3000 ms at a pace of 0.5 waits 1500 ms. Longer products are capped at the largest
// int, nearly 25 days.
int RunEngine::pacedMs(qint64 simulatedMs) const
{
    // A very slow pace (a class that should not move while pictures are taken) stays a long wait: past a
    // timer's range the product would wrap to a negative interval, which fires at once.
    const double paced = double(simulatedMs) * m_options.pace;
    return paced >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(paced);
}

void RunEngine::scheduleJoins(LiveRun &run, const QStringList &studentIds, int round)
{
    Scope &s = scope(run);
    const QString runId = run.id;
    for (const auto &sid : studentIds) {
        const DemoStudent &st = m_world->students[sid];
        // These students ignore the first invitation and are scheduled only from round 1 on,
        // through inviteAgain().
        if (round == 0 && st.joinsOnlyWhenInvitedAgain)
            continue;
        const qint64 delay =
            SimulatedStudent::joinDelay(st, round, SimulatedStudent::salt(m_options.seed, runId, sid, round));
        QTimer::singleShot(pacedMs(delay), &s.context,
                           [this, runId, sid] { join(runId, sid); });
    }
}

// Decides at once what the student will answer to the current question and delivers it after the
// thinking time. The decision uses the nominal time limit; only the wait is paced.
void RunEngine::scheduleAnswer(LiveRun &run, const QString &studentId)
{
    const int index = run.current;
    const auto decision = SimulatedStudent::decide(
        m_world->students[studentId], run.questions.at(index), qint64(run.secondsPerQuestion) * 1000,
        SimulatedStudent::salt(m_options.seed, run.id, studentId, 1000 + index));
    // No decision means the student leaves this question unanswered.
    if (!decision)
        return;
    const QString runId = run.id;
    QTimer::singleShot(pacedMs(decision->thinkMs), &scope(run).context,
                       [this, runId, studentId, index, d = *decision] {
                           // The index travels with the answer, so one that arrives after the next
                           // question has opened is refused by answer() and not counted for the
                           // wrong question.
                           answer(runId, studentId, index, d.optionIds, d.numeric);
                       });
}

// True only when the student is newly added. Strangers, repeats, ended runs and unknown ids change
// nothing.
bool RunEngine::join(const QString &runId, const QString &studentId)
{
    LiveRun *r = run(runId);
    if (!r || !r->isLive() || !r->isInvited(studentId) || r->hasJoined(studentId))
        return false;
    r->addJoined(studentId);
    announce(*r, QStringLiteral("lobby"));
    if (r->questionState == LiveRun::QuestionState::Open) {
        announce(*r, QStringLiteral("answered"));
        // A latecomer still gets to answer the open question. The student has to be in the joined
        // list first, because answer() refuses anyone who is not.
        scheduleAnswer(*r, studentId);
    }
    Scope &s = scope(*r);
    if (s.waitingForStudent) {
        s.waitingForStudent = false;
        // Posted with a zero delay so that the first question opens from the event loop, after
        // this join has returned, and not in the middle of it.
        QTimer::singleShot(0, &s.context, [this, runId] { runAutoStep(runId); });
    }
    return true;
}

// Records and scores a student's first answer to the open question, and returns false for anything
// else. Later answers from the same student don't replace it.
bool RunEngine::answer(const QString &runId, const QString &studentId, int index,
                       const QStringList &optionIds, std::optional<double> numeric)
{
    // Emitted before the checks, so listeners also hear of answers that are then refused.
    emit answerSent(runId, studentId, index, optionIds, numeric);
    LiveRun *r = run(runId);
    if (!r || r->questionState != LiveRun::QuestionState::Open || r->current != index ||
        !r->hasJoined(studentId))
        return false;
    const qint64 t = now();
    // The time is checked here as well as by the deadline timer, since an answer may be handled
    // before a late timeout. One arriving exactly at the deadline still counts.
    if (t > r->deadline || r->answers[index].contains(studentId))
        return false;
    r->answers[index].insert(studentId, r->score(index, optionIds, numeric, t - r->questionOpenedAt));
    announce(*r, QStringLiteral("answered"));
    return true;
}

// Sends at once when the window has passed, otherwise once at its end. With a message sent at
// 1000, changes at 1030 and 1060 lead to one more at about 1100: the first sets a 70 ms timer, the
// second finds it pending.
void RunEngine::announce(LiveRun &run, const QString &name)
{
    Scope &s = scope(run);
    if (s.pendingAnnouncements.contains(name))
        return;
    const qint64 wait = s.lastAnnounced.value(name, 0) + announceWindowMs - now();
    if (wait <= 0) {
        sendAnnouncement(run, name);
        return;
    }
    s.pendingAnnouncements.insert(name);
    const QString id = run.id;
    QTimer::singleShot(int(wait), &s.context, [this, id, name] {
        LiveRun *r = this->run(id);
        // remove() also tells whether the message is still owed: lockQuestion and openQuestion
        // take the name out when they send the count themselves.
        if (r && r->isLive() && scope(*r).pendingAnnouncements.remove(name))
            sendAnnouncement(*r, name);
    });
}

// Builds the payload at the time of sending, so a delayed message holds the latest counts. Any
// name other than "lobby" sends the answered counts.
void RunEngine::sendAnnouncement(LiveRun &run, const QString &name)
{
    scope(run).lastAnnounced.insert(name, now());
    emitToHost(run, name, name == QLatin1String("lobby") ? run.lobbyJson() : run.answeredJson());
}

// The common gate for host commands: the run must exist, belong to the user and be live, tested in
// that order. Another teacher is thus told about ownership even when the run has ended.
LiveRun *RunEngine::commandTarget(const QString &userId, const QString &runId, QString *error,
                                  const QString &notYoursError)
{
    LiveRun *r = run(runId);
    if (!r) {
        *error = notFound;
        return nullptr;
    }
    if (r->hostUserId != userId) {
        *error = notYoursError;
        return nullptr;
    }
    if (!r->isLive()) {
        *error = ended;
        return nullptr;
    }
    return r;
}

RunEngine::Outcome RunEngine::command(const QString &userId, const QString &runId,
                                      const std::function<Outcome(LiveRun &)> &act)
{
    QString error;
    LiveRun *r = commandTarget(userId, runId, &error, notYours);
    if (!r)
        return {{}, error};
    return act(*r);
}

// Doesn't go through command(), because the owner may also fetch the snapshot of a run that has
// ended.
RunEngine::Outcome RunEngine::host(const QString &userId, const QString &runId)
{
    LiveRun *r = run(runId);
    if (!r)
        return {{}, notFound};
    if (r->hostUserId != userId)
        return {{}, notYours};
    return {r->snapshotJson(now()), {}};
}

// The index counts from 0, the messages from 1. Questions only move forward, but may be skipped:
// going from index 1 to 3 is allowed, after which index 2 can't be shown any more.
RunEngine::Outcome RunEngine::showQuestion(const QString &userId, const QString &runId, int index)
{
    return command(userId, runId, [this, index](LiveRun &r) -> Outcome {
        if (index < 0 || index >= r.questions.size())
            return {{}, QStringLiteral("There is no question %1 in this test.").arg(index + 1)};
        if (index == r.current && r.questionState == LiveRun::QuestionState::Open) {
            // Shown already: tell the host again rather than wipe the answers.
            emitToHost(r, QStringLiteral("question"), r.questionJson(now()));
            return {};
        }
        if (index <= r.current)
            return {{}, QStringLiteral("Question %1 has been shown already.").arg(index + 1)};
        openQuestion(r, index);
        return {};
    });
}

// Locking twice succeeds without a second message. Once the question is revealed, the call is an
// error.
RunEngine::Outcome RunEngine::lock(const QString &userId, const QString &runId)
{
    return command(userId, runId, [this](LiveRun &r) -> Outcome {
        if (r.questionState == LiveRun::QuestionState::Locked)
            return {};
        if (r.questionState != LiveRun::QuestionState::Open)
            return {{}, QStringLiteral("No question is open.")};
        lockQuestion(r);
        return {};
    });
}

RunEngine::Outcome RunEngine::reveal(const QString &userId, const QString &runId)
{
    return command(userId, runId, [this](LiveRun &r) -> Outcome {
        if (r.questionState == LiveRun::QuestionState::None)
            return {{}, QStringLiteral("No question has been shown yet.")};
        if (r.questionState == LiveRun::QuestionState::Revealed)
            return {};
        revealQuestion(r);
        return {};
    });
}

RunEngine::Outcome RunEngine::finish(const QString &userId, const QString &runId)
{
    return end(userId, runId, LiveRun::Status::Finished);
}

RunEngine::Outcome RunEngine::cancel(const QString &userId, const QString &runId)
{
    return end(userId, runId, LiveRun::Status::Cancelled);
}

// Since command() accepts live runs only, a finished run can't be cancelled afterwards, nor the
// other way round.
RunEngine::Outcome RunEngine::end(const QString &userId, const QString &runId, LiveRun::Status status)
{
    return command(userId, runId, [this, status](LiveRun &r) -> Outcome {
        endRun(r, status);
        return {};
    });
}

RunEngine::Outcome RunEngine::pauseAuto(const QString &userId, const QString &runId)
{
    return setAutoPaused(userId, runId, true);
}

RunEngine::Outcome RunEngine::resumeAuto(const QString &userId, const QString &runId)
{
    return setAutoPaused(userId, runId, false);
}

RunEngine::Outcome RunEngine::setAutoPaused(const QString &userId, const QString &runId, bool paused)
{
    return command(userId, runId, [this, paused](LiveRun &r) -> Outcome {
        if (!r.autoSettings.any())
            return {{}, QStringLiteral("Auto mode is off for this run.")};
        if (r.autoPaused == paused)
            return {};
        r.autoPaused = paused;
        // A resumed run gives the class a moment before the next automatic step.
        if (!paused)
            r.autoFloorAt = now() + scaled(resumeGraceMs);
        // Forces the message, so the host hears of the change even if the planned step stays the
        // same.
        updateAuto(r, true);
        return {};
    });
}

// Starts the given question, also straight from one that is still open or locked. The index must
// be valid; callers check it or derive it from the plan made by updateAuto.
void RunEngine::openQuestion(LiveRun &run, int index)
{
    run.status = LiveRun::Status::Running;
    run.current = index;
    run.asked.append(index);
    run.questionState = LiveRun::QuestionState::Open;
    run.questionOpenedAt = now();
    run.deadline = run.questionOpenedAt + run.timeLimitMs;
    run.revealedAt = 0;
    run.autoFloorAt = 0;
    // Starting the timer again replaces a countdown left from the question before.
    scope(run).deadline.start(int(run.timeLimitMs));
    emitToHost(run, QStringLiteral("question"), run.questionJson(now()));
    // Drops a delayed count and sends a fresh one right after the question, bypassing the rate
    // limit, so the host starts the new question with its own figures.
    scope(run).pendingAnnouncements.remove(QStringLiteral("answered"));
    sendAnnouncement(run, QStringLiteral("answered"));
    for (const auto &sid : std::as_const(run.joined))
        scheduleAnswer(run, sid);
    updateAuto(run);
}

// Reached from the deadline timer, the host's command and revealQuestion. The state changes first,
// so answers are refused from here on.
void RunEngine::lockQuestion(LiveRun &run)
{
    run.questionState = LiveRun::QuestionState::Locked;
    scope(run).deadline.stop();
    // The question's last count goes out before it closes.
    if (scope(run).pendingAnnouncements.remove(QStringLiteral("answered")))
        sendAnnouncement(run, QStringLiteral("answered"));
    emitToHost(run, QStringLiteral("locked"),
               {{QStringLiteral("questionId"), run.questions.at(run.current).id}});
    updateAuto(run);
}

void RunEngine::revealQuestion(LiveRun &run)
{
    // Goes through the lock so that the countdown stops and the host receives "locked" before
    // "revealed".
    if (run.questionState == LiveRun::QuestionState::Open)
        lockQuestion(run);
    run.questionState = LiveRun::QuestionState::Revealed;
    run.revealedAt = now();
    run.autoFloorAt = 0;
    emitToHost(run, QStringLiteral("revealed"), run.revealedJson());
    updateAuto(run);
}

// Ends the run for good. The status is set before the final message is built, and an open question
// is closed without a "locked" message.
void RunEngine::endRun(LiveRun &run, LiveRun::Status status)
{
    if (run.questionState == LiveRun::QuestionState::Open)
        run.questionState = LiveRun::QuestionState::Locked;
    run.status = status;
    run.finishedAt = now();
    run.autoNext.clear();
    run.autoNextAt = 0;
    // Stops the deadline, the auto steps and every pending move of the simulated class. Deleted later:
    // this may run inside one of the scope's own timers.
    if (auto node = m_scopes.extract(run.id); !node.empty()) {
        // The scope leaves the map at once but is deleted from the event loop. A join or answer
        // that fires in between is refused, as the run is no longer live and has no open question.
        Scope *s = node.mapped().release();
        s->deadline.stop();
        s->autoTimer.stop();
        QMetaObject::invokeMethod(
            this, [s] { delete s; }, Qt::QueuedConnection);
    }
    if (status == LiveRun::Status::Finished)
        emitToHost(run, QStringLiteral("finished"), run.resultsJson());
    else
        emitToHost(run, QStringLiteral("cancelled"), {});
}

// Works out the next automatic step from the run's state, stores it and restarts the timer. Call
// it after every change of state, as it replaces the earlier plan. While paused, the step is still
// recorded but no timer runs.
void RunEngine::updateAuto(LiveRun &run, bool announce)
{
    QString next;
    qint64 nextAt = 0;
    if (run.autoSettings.any() && run.isLive()) {
        const DemoAutoSettings &a = run.autoSettings;
        switch (run.questionState) {
        case LiveRun::QuestionState::None:
            if (a.autoStartSeconds > 0) {
                next = QStringLiteral("start");
                nextAt = run.startedAt + scaled(qint64(a.autoStartSeconds) * 1000);
            }
            break;
        case LiveRun::QuestionState::Open:
        case LiveRun::QuestionState::Locked:
            if (a.autoReveal) {
                next = QStringLiteral("reveal");
                // Counted from the deadline even if the host locks early: with a 20 s limit at
                // scale 1, a question locked after 5 s is still revealed 22 s after it opened.
                nextAt = run.deadline + scaled(autoRevealDelayMs);
            }
            break;
        case LiveRun::QuestionState::Revealed:
            if (a.autoNext) {
                // With 6 questions, index 4 leads to "next" (5 < 6) and index 5 to "finish" (6 is
                // not below 6).
                next = run.current + 1 < run.questions.size() ? QStringLiteral("next")
                                                              : QStringLiteral("finish");
                nextAt = run.revealedAt + scaled(qint64(a.revealSeconds) * 1000);
            }
            break;
        }
        // After a resume, a step already overdue would fire at once; the floor holds it back.
        if (!next.isEmpty())
            nextAt = std::max(nextAt, run.autoFloorAt);
    }

    // Taken before the fields change, so that an unchanged plan sends no message unless the caller
    // asks for one.
    const QJsonObject before = run.autoJson();
    run.autoNext = next;
    run.autoNextAt = nextAt;
    if (!run.isLive())
        return;
    Scope &s = scope(run);
    s.autoTimer.stop();
    // A time already past becomes an interval of 0, which fires on the next pass of the event
    // loop.
    if (!next.isEmpty() && !run.autoPaused)
        s.autoTimer.start(int(std::max<qint64>(0, nextAt - now())));
    if (run.autoSettings.any() && (announce || run.autoJson() != before))
        emitToHost(run, QStringLiteral("auto"), run.autoJson());
}

// Carries out the stored step. It's called by the auto timer and by the first join after a wait,
// so it checks again that the step is still wanted.
void RunEngine::runAutoStep(const QString &runId)
{
    LiveRun *r = run(runId);
    if (!r || !r->isLive() || r->autoPaused || r->autoNext.isEmpty())
        return;
    // The call may come too early. If the teacher opened a question by hand while the start was
    // waiting for a student, the next join leads here with "reveal" planned, and the timer is set
    // for the time that remains.
    if (now() < r->autoNextAt) {
        scope(*r).autoTimer.start(int(r->autoNextAt - now()));
        return;
    }
    const QString step = r->autoNext;
    if (step == QLatin1String("start")) {
        if (r->joined.isEmpty()) {
            // No timer is set: the start now depends on a student and not on the clock, and join()
            // takes it up.
            scope(*r).waitingForStudent = true;
            return;
        }
        openQuestion(*r, 0);
    } else if (step == QLatin1String("reveal")) {
        revealQuestion(*r);
    } else if (step == QLatin1String("next")) {
        openQuestion(*r, r->current + 1);
    } else if (step == QLatin1String("finish")) {
        endRun(*r, LiveRun::Status::Finished);
    }
}

// Fills in the past of a run directly, in nominal time and without messages or timers.
// questionsAsked must not exceed the number of questions, and the caller sets the status
// afterwards.
void RunEngine::simulateOffline(LiveRun &run, qint64 startedAt, int questionsAsked)
{
    run.startedAt = startedAt;
    const qint64 limit = qint64(run.secondsPerQuestion) * 1000;
    run.timeLimitMs = limit;
    QStringList joined;
    for (const auto &sid : run.invited) {
        const DemoStudent &st = m_world->students[sid];
        if (!st.joinsOnlyWhenInvitedAgain)
            joined.append(sid);
    }
    // Joined in order of delay; students with equal delays keep the order in which they were
    // invited.
    std::stable_sort(joined.begin(), joined.end(), [&](const QString &a, const QString &b) {
        return m_world->students[a].joinDelayMs < m_world->students[b].joinDelayMs;
    });
    run.setJoined(joined);
    qint64 t = startedAt + 60000;
    for (int index = 0; index < questionsAsked; ++index) {
        run.asked.append(index);
        for (const auto &sid : std::as_const(run.joined)) {
            const auto d =
                SimulatedStudent::decide(m_world->students[sid], run.questions.at(index), limit,
                                         SimulatedStudent::salt(m_options.seed, run.id, sid, 1000 + index));
            // Thinking longer than the limit counts as no answer, just as answer() refuses one
            // after the deadline.
            if (d && d->thinkMs <= limit)
                run.answers[index].insert(sid, run.score(index, d->optionIds, d->numeric, d->thinkMs));
        }
        t += limit + 10000;
    }
    run.current = questionsAsked - 1;
    run.questionState = questionsAsked > 0 ? LiveRun::QuestionState::Revealed : LiveRun::QuestionState::None;
    // Steps back to the last question. With a 20 s limit and 2 questions, t ends at 120 s after
    // the start; less 30 s, the second one opened at 90 s, was due at 110 s and was revealed at
    // 112 s.
    run.questionOpenedAt = t - limit - 10000;
    run.deadline = run.questionOpenedAt + limit;
    run.revealedAt = run.deadline + 2000;
    run.finishedAt = t;
}

// Creates the sample runs. The account, tests and batches named here must exist in the world, as
// their pointers are used directly.
void RunEngine::seedRuns()
{
    const DemoAccount *teacher = m_world->account(QStringLiteral("u-teacher"));
    const qint64 t = now();
    constexpr qint64 hour = 3600 * 1000;
    struct Plan {
        const char *id;
        const char *test;
        QStringList batches; // empty: whole course
        qint64 startedAgo;
        int asked;
        LiveRun::Status status;
    };
    // Runs of one test stand oldest first, because addRun numbers them in this order: run-1001
    // becomes number 1 of its test and run-1002 number 2.
    const QList<Plan> plans = {
        {"run-1001", "lt-motion", {QStringLiteral("b-phy-ev")}, 5 * 24 * hour, 6, LiveRun::Status::Finished},
        {"run-1002",
         "lt-motion",
         {QStringLiteral("b-phy-ma"), QStringLiteral("b-phy-mb")},
         2 * 24 * hour,
         6,
         LiveRun::Status::Finished},
        {"run-1003", "lt-mixed", {}, 26 * hour, 8, LiveRun::Status::Finished},
        {"run-1004", "lt-bonds", {QStringLiteral("b-chem-we")}, 3 * hour, 2, LiveRun::Status::Cancelled},
        {"run-1005", "lt-algebra", {QStringLiteral("b-math-ma")}, 8 * 60 * 1000, 2, LiveRun::Status::Running},
        {"run-1006", "lt-cells", {}, 90 * 1000, 0, LiveRun::Status::Lobby},
        {"run-2001", "lt-reading", {QStringLiteral("b-eng-a")}, 4 * 24 * hour, 2, LiveRun::Status::Finished},
    };
    for (const auto &p : plans) {
        const DemoTest *test = m_world->test(QString::fromLatin1(p.test));
        auto r = std::make_unique<LiveRun>();
        r->id = QString::fromLatin1(p.id);
        r->testId = test->id;
        r->companyId = test->companyId;
        r->hostUserId = teacher->userId;
        r->hostName = teacher->fullName;
        r->title = test->title;
        r->autoSettings = test->autoSettings;
        r->wholeCourse = p.batches.isEmpty();
        if (r->wholeCourse) {
            r->invited = m_world->studentsOfCourses(test->courseIds);
        } else {
            for (const auto &bid : p.batches) {
                const DemoBatch *b = m_world->batch(bid);
                r->batchNames.append(b->name);
                r->invited.append(b->studentIds);
            }
        }
        LiveRun &run = addRun(std::move(r));
        simulateOffline(run, t - p.startedAgo, p.asked);
        run.status = p.status;
        switch (p.status) {
        case LiveRun::Status::Finished:
            break;
        case LiveRun::Status::Cancelled:
            // Replaces the end time computed by simulateOffline: this run stopped 4 minutes after
            // its start.
            run.finishedAt = run.startedAt + 4 * 60 * 1000;
            break;
        case LiveRun::Status::Running:
            // Waiting on the answer of question 2, with auto mode handed to the teacher.
            run.finishedAt = 0;
            run.revealedAt = t - 20000;
            // simulateOffline left the nominal limit; the questions still to come run on the
            // scaled clock.
            run.timeLimitMs = scaled(qint64(run.secondsPerQuestion) * 1000);
            // Set before updateAuto, so the next step is planned but no timer starts until the
            // teacher resumes.
            run.autoPaused = true;
            updateAuto(run);
            break;
        case LiveRun::Status::Lobby: {
            run.finishedAt = 0;
            QStringList early, late;
            // Splits the class at a join delay of 12 s: quicker students are in the lobby already,
            // the others join through timers that begin now.
            for (const auto &sid : std::as_const(run.joined))
                (m_world->students[sid].joinDelayMs < 12000 ? early : late).append(sid);
            run.setJoined(early);
            scheduleJoins(run, late, 0);
            break;
        }
        }
    }
}

} // namespace qv::demo
