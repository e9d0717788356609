/*
 * Holds the lobby's state as a value that C++ compares and QML reads.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Who has joined the run so far.
struct LobbyInfo {
    Q_GADGET
    QML_VALUE_TYPE(lobbyInfo)
    Q_PROPERTY(int invited MEMBER invited CONSTANT)
    Q_PROPERTY(int joined MEMBER joined CONSTANT)
    Q_PROPERTY(QStringList joinedNames MEMBER joinedNames CONSTANT)
    Q_PROPERTY(QStringList notJoinedNames MEMBER notJoinedNames CONSTANT)

public:
    int invited = 0;
    // Stored apart from joinedNames, because a count that was sent is kept even when it differs
    // from the number of names.
    int joined = 0;
    QStringList joinedNames;
    QStringList notJoinedNames;

    static LobbyInfo fromJson(const QJsonObject &json);

    friend bool operator==(const LobbyInfo &, const LobbyInfo &) = default;
};

} // namespace qv
