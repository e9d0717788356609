#pragma once

#include "demooptions.h"
#include "demoworld.h"
#include "liverun.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace qv::demo {

// Runs the live tests: keeps every run, moves them on the server clock (deadlines, auto mode), scores the
// answers of the simulated class and reports each change as a message for the run's host.
class RunEngine : public QObject {
    Q_OBJECT
public:
    // The outcome of a host command: a result, or the reason it was refused.
    struct Outcome {
        QJsonValue result;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    struct StartRequest {
        bool wholeCourse = false;
        QStringList courseIds;
        QStringList batchIds;
        std::optional<DemoAutoSettings> autoSettings;
    };

    RunEngine(DemoWorld *world, const DemoOptions &options, QObject *parent = nullptr);
    ~RunEngine() override;

    static qint64 now();

    // Finished, cancelled, running and lobby runs that make every screen show something.
    void seedRuns();

    LiveRun *run(const QString &id);
    // The runs of a coaching, newest first.
    QList<const LiveRun *> runsOfCompany(const QString &companyId) const;
    QList<const LiveRun *> runsOfTest(const QString &testId) const;

    // Starts a run in its lobby and invites its students; on refusal gives nothing and sets error.
    LiveRun *start(const DemoAccount &host, const DemoTest &test, const StartRequest &request,
                   QString *error);
    // Invites the students who have not joined once more; gives how many, or -1 with error.
    int inviteAgain(const QString &userId, const QString &runId, QString *error);

    Outcome host(const QString &userId, const QString &runId);
    Outcome showQuestion(const QString &userId, const QString &runId, int index);
    Outcome lock(const QString &userId, const QString &runId);
    Outcome reveal(const QString &userId, const QString &runId);
    Outcome finish(const QString &userId, const QString &runId);
    Outcome cancel(const QString &userId, const QString &runId);
    Outcome pauseAuto(const QString &userId, const QString &runId);
    Outcome resumeAuto(const QString &userId, const QString &runId);

    // What a student's app does; the simulated class goes through these too.
    bool join(const QString &runId, const QString &studentId);
    bool answer(const QString &runId, const QString &studentId, int index, const QStringList &optionIds,
                std::optional<double> numeric);

    qint64 scaled(qint64 ms) const;

signals:
    void hostMessage(const QString &runId, const QString &name, const QJsonObject &payload);
    // A student's answer as it was sent, before the engine takes or refuses it.
    void answerSent(const QString &runId, const QString &studentId, int index, const QStringList &optionIds,
                    std::optional<double> numeric);

private:
    struct Scope;

    // The live run this host may command; on refusal gives nothing and sets error.
    LiveRun *commandTarget(const QString &userId, const QString &runId, QString *error,
                           const QString &notYoursError);
    // Runs act on the run once commandTarget allows it.
    Outcome command(const QString &userId, const QString &runId,
                    const std::function<Outcome(LiveRun &)> &act);
    Outcome end(const QString &userId, const QString &runId, LiveRun::Status status);
    Outcome setAutoPaused(const QString &userId, const QString &runId, bool paused);
    void emitToHost(LiveRun &run, const QString &name, QJsonObject payload);
    void announce(LiveRun &run, const QString &name);
    void sendAnnouncement(LiveRun &run, const QString &name);
    void openQuestion(LiveRun &run, int index);
    void lockQuestion(LiveRun &run);
    void revealQuestion(LiveRun &run);
    void endRun(LiveRun &run, LiveRun::Status status);
    // Works out the next auto step and arms its timer; tells the host when it changed (or always, announce).
    void updateAuto(LiveRun &run, bool announce = false);
    void runAutoStep(const QString &runId);
    // A simulated delay at the configured pace, as a timer interval.
    int pacedMs(qint64 simulatedMs) const;
    void scheduleJoins(LiveRun &run, const QStringList &studentIds, int round);
    void scheduleAnswer(LiveRun &run, const QString &studentId);
    void simulateOffline(LiveRun &run, qint64 startedAt, int questionsAsked);
    Scope &scope(const LiveRun &run);
    LiveRun &addRun(std::unique_ptr<LiveRun> run);

    DemoWorld *m_world;
    DemoOptions m_options;
    std::map<QString, std::unique_ptr<LiveRun>> m_runs;
    std::map<QString, std::unique_ptr<Scope>> m_scopes;
    int m_nextRunNumber = 1100;
};

} // namespace qv::demo
