#pragma once

#include "demoworld.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <optional>

namespace qv::demo {

// One student's answer to one question, scored when it arrives.
struct RunAnswer {
    QStringList optionIds;
    std::optional<double> numeric;
    qint64 elapsedMs = 0;
    bool correct = false;
    int points = 0;
};

// The state of one run and the rules that score it. No timers here: the engine drives the clock.
class LiveRun {
public:
    enum class Status { Lobby, Running, Finished, Cancelled };
    enum class QuestionState { None, Open, Locked, Revealed };

    QString id;
    QString testId;
    QString companyId;
    QString hostUserId;
    QString hostName;
    QString title;
    int runNumber = 1;
    int secondsPerQuestion = 20;
    qint64 timeLimitMs = 20000; // on the run's own clock (scaled in tests)
    QList<DemoQuestion> questions;
    QStringList batchNames;
    bool wholeCourse = false;
    QStringList invited; // student ids
    QHash<QString, QString> names;
    DemoAutoSettings autoSettings;

    Status status = Status::Lobby;
    qint64 startedAt = 0;
    qint64 finishedAt = 0;
    QStringList joined; // in order of joining
    int current = -1;
    QuestionState questionState = QuestionState::None;
    qint64 questionOpenedAt = 0;
    qint64 deadline = 0;
    qint64 revealedAt = 0;
    QList<QHash<QString, RunAnswer>> answers; // per question index
    QList<int> asked;                         // indices shown, in order

    bool autoPaused = false;
    qint64 autoFloorAt = 0; // after a resume, no step before this
    QString autoNext;       // start, reveal, next, finish or empty
    qint64 autoNextAt = 0;

    bool isLive() const { return status == Status::Lobby || status == Status::Running; }
    bool hasJoined(const QString &studentId) const { return m_joinedSet.contains(studentId); }
    bool isInvited(const QString &studentId) const { return names.contains(studentId); }
    // Large classes make the lobby a hot path: membership is kept in a set beside the ordered list.
    void addJoined(const QString &studentId);
    void setJoined(const QStringList &studentIds);

    // Scores an answer against question index; elapsedMs is measured from the opening of the question.
    RunAnswer score(int index, const QStringList &optionIds, std::optional<double> numeric,
                    qint64 elapsedMs) const;

    static QString statusText(Status s);
    QJsonObject sessionJson(int questionCount) const;
    QJsonObject lobbyJson() const;
    QJsonObject questionJson(qint64 now) const;
    QJsonObject answeredJson() const;
    QJsonObject revealedJson() const;
    QJsonObject autoJson() const;
    // Leaderboard, awards, average and per-question figures over the questions asked.
    QJsonObject resultsJson() const;
    QJsonObject snapshotJson(qint64 now) const;
    QByteArray reportCsv() const;

private:
    struct Standing {
        QString studentId;
        QString name;
        int points = 0;
        int correct = 0;
        int answered = 0;
        qint64 totalMs = 0;
        int bestStreak = 0;
    };
    QList<Standing> standings() const;
    QString answerText(int index, const RunAnswer &a) const;

    QSet<QString> m_joinedSet;
};

} // namespace qv::demo
