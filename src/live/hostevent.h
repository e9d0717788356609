#pragma once

#include "api/answeredcount.h"
#include "api/autoinfo.h"
#include "api/finishedinfo.h"
#include "api/livequestion.h"
#include "api/lobbyinfo.h"
#include "api/revealinfo.h"

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <optional>
#include <variant>

namespace qv {

// The events of the live test hub, one kind per hub message, plus the client's own connection changes.
struct LobbyEvent {
    LobbyInfo lobby;
    friend bool operator==(const LobbyEvent &, const LobbyEvent &) = default;
};

struct QuestionEvent {
    LiveQuestion question;
    friend bool operator==(const QuestionEvent &, const QuestionEvent &) = default;
};

struct AnsweredEvent {
    AnsweredCount answered;
    friend bool operator==(const AnsweredEvent &, const AnsweredEvent &) = default;
};

struct LockedEvent {
    QString questionId; // "" when not sent
    friend bool operator==(const LockedEvent &, const LockedEvent &) = default;
};

struct RevealedEvent {
    RevealInfo reveal;
    friend bool operator==(const RevealedEvent &, const RevealedEvent &) = default;
};

struct FinishedEvent {
    FinishedInfo finished;
    friend bool operator==(const FinishedEvent &, const FinishedEvent &) = default;
};

struct CancelledEvent {
    friend bool operator==(const CancelledEvent &, const CancelledEvent &) = default;
};

struct AutoEvent {
    AutoInfo autoInfo;
    friend bool operator==(const AutoEvent &, const AutoEvent &) = default;
};

struct ConnectionEvent {
    bool online = true;
    friend bool operator==(const ConnectionEvent &, const ConnectionEvent &) = default;
};

using HostEvent = std::variant<LobbyEvent, QuestionEvent, AnsweredEvent, LockedEvent, RevealedEvent,
                               FinishedEvent, CancelledEvent, AutoEvent, ConnectionEvent>;

// Turns a hub message (name in any case, first argument or Undefined) into its event; none for an unknown
// name. A payload that is not an object reads as the empty object. Throws JsonReadError when the payload
// holds a value no record can represent.
std::optional<HostEvent> readHostEvent(const QString &name, const QJsonValue &payload);

// readHostEvent for the hub client: an unreadable payload is written to the debug log and gives no event,
// so one bad message never stops the others.
std::optional<HostEvent> parseHostEvent(const QString &name, const QJsonValue &payload);

// The hub's server time carried by a payload ("serverNow"), when there is one.
std::optional<qint64> serverNowOf(const QJsonValue &payload);

} // namespace qv

Q_DECLARE_METATYPE(qv::HostEvent)
