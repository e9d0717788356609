#pragma once

#include "api/answeredcount.h"
#include "api/autoinfo.h"
#include "api/enums.h"
#include "api/finishedinfo.h"
#include "api/hostsnapshot.h"
#include "api/livequestion.h"
#include "api/lobbyinfo.h"
#include "api/revealinfo.h"
#include "live/hostevent.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// Everything the run screen draws for one run at one moment. A value: every change makes a new state.
struct RunState {
    Q_GADGET
    QML_VALUE_TYPE(runState)
    Q_PROPERTY(QString sessionId MEMBER sessionId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(qv::RunPhase phase MEMBER phase CONSTANT)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    Q_PROPERTY(qv::LobbyInfo lobby MEMBER lobby CONSTANT)
    Q_PROPERTY(QVariant question READ questionValue CONSTANT)
    Q_PROPERTY(qv::AnsweredCount answered MEMBER answered CONSTANT)
    Q_PROPERTY(QVariant reveal READ revealValue CONSTANT)
    Q_PROPERTY(QVariant finished READ finishedValue CONSTANT)
    Q_PROPERTY(bool online MEMBER online CONSTANT)
    Q_PROPERTY(bool busy MEMBER busy CONSTANT)
    Q_PROPERTY(QString error READ errorText CONSTANT)
    Q_PROPERTY(QVariant invitedAgain READ invitedAgainValue CONSTANT)
    Q_PROPERTY(QVariant autoInfo READ autoInfoValue CONSTANT)

public:
    QString sessionId;
    QString title; // "" when not known
    RunPhase phase = RunPhase::Connecting;
    int total = 0; // 0 when not known
    LobbyInfo lobby;
    std::optional<LiveQuestion> question; // the last one shown
    AnsweredCount answered;
    std::optional<RevealInfo> reveal; // only for the current question
    std::optional<FinishedInfo> finished;
    bool online = true;
    bool busy = false;
    std::optional<QString> error; // waits to be shown once
    std::optional<int> invitedAgain;
    std::optional<AutoInfo> autoInfo;

    // Fields to replace; none keeps the field. Optional fields are emptied only through the flags,
    // which win over a value given for the same field.
    struct Changes {
        std::optional<RunPhase> phase = {};
        std::optional<int> total = {};
        std::optional<LobbyInfo> lobby = {};
        std::optional<LiveQuestion> question = {};
        std::optional<AnsweredCount> answered = {};
        std::optional<RevealInfo> reveal = {};
        std::optional<FinishedInfo> finished = {};
        std::optional<bool> online = {};
        std::optional<bool> busy = {};
        std::optional<QString> error = {};
        std::optional<int> invitedAgain = {};
        std::optional<AutoInfo> autoInfo = {};
        bool clearReveal = false;
        bool clearError = false;
    };

    // A run screen that has just opened: connecting, nobody joined yet, assumed online.
    static RunState initial(const QString &sessionId, const QString &title, int total, int invited);

    RunState copyWith(const Changes &changes) const;

    // The state after joining as host: the one rule that may move the phase anywhere.
    static RunState fromSnapshot(const RunState &state, const HostSnapshot &snapshot);
    // The state after one hub event; the very same state when the event does not apply.
    static RunState apply(const RunState &state, const HostEvent &event);

    QVariant questionValue() const;
    QVariant revealValue() const;
    QVariant finishedValue() const;
    QString errorText() const { return error.value_or(QString()); }
    QVariant invitedAgainValue() const;
    QVariant autoInfoValue() const;

    friend bool operator==(const RunState &, const RunState &) = default;
};

} // namespace qv
