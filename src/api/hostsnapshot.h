/*
 * Gathers a run's state into one comparable value that a host can start from. fromJson fills it in
 * one go, and QML reads it through constant properties. Parts that may be missing are optionals in
 * C++ and reach QML through the ...Value methods, where an empty one reads as undefined.
 */
#pragma once

#include "api/answeredcount.h"
#include "api/autoinfo.h"
#include "api/enums.h"
#include "api/finishedinfo.h"
#include "api/livequestion.h"
#include "api/livetestsession.h"
#include "api/lobbyinfo.h"
#include "api/revealinfo.h"

#include <QJsonObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The whole state of a run as the hub gives it to its host on joining.
struct HostSnapshot {
    // The optionals are exposed as QVariant through READ methods, while plain fields are bound
    // directly with MEMBER. A new optional part needs a field, a property, a ...Value method and a
    // line in fromJson.
    Q_GADGET
    QML_VALUE_TYPE(hostSnapshot)
    Q_PROPERTY(qv::SessionStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant session READ sessionValue CONSTANT)
    Q_PROPERTY(qint64 serverNow MEMBER serverNow CONSTANT)
    Q_PROPERTY(QVariant lobby READ lobbyValue CONSTANT)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    Q_PROPERTY(QVariant question READ questionValue CONSTANT)
    Q_PROPERTY(QVariant answered READ answeredValue CONSTANT)
    Q_PROPERTY(bool locked MEMBER locked CONSTANT)
    Q_PROPERTY(QVariant revealed READ revealedValue CONSTANT)
    Q_PROPERTY(QVariant finished READ finishedValue CONSTANT)
    Q_PROPERTY(QVariant autoInfo READ autoInfoValue CONSTANT)

public:
    // The same value parseSessionStatus falls back to, so a default snapshot and one without a
    // status agree.
    SessionStatus status = SessionStatus::Running;
    std::optional<LiveTestSession> session;
    qint64 serverNow = 0; // server clock when the snapshot was made, ms since the epoch
    std::optional<LobbyInfo> lobby;
    // Number of questions, taken from the first source that has it; 0 when none does.
    int total = 0;
    std::optional<LiveQuestion> question;
    std::optional<AnsweredCount> answered;
    bool locked = false;
    // Stays empty while the question state is OPEN or LOCKED, even if the JSON carries reveal
    // data.
    std::optional<RevealInfo> revealed;
    std::optional<FinishedInfo> finished;
    std::optional<AutoInfo> autoInfo;

    static HostSnapshot fromJson(const QJsonObject &json);

    QVariant sessionValue() const;
    QVariant lobbyValue() const;
    QVariant questionValue() const;
    QVariant answeredValue() const;
    QVariant revealedValue() const;
    QVariant finishedValue() const;
    QVariant autoInfoValue() const;

    // Compares member by member, serverNow included, so two snapshots of an unchanged run taken at
    // different times are not equal.
    friend bool operator==(const HostSnapshot &, const HostSnapshot &) = default;
};

} // namespace qv
