/*
 * Holds one LobbyInfo and derives from it what QML reads of the lobby. setLobby is the way in; the
 * properties share the one changed signal, so a new lobby makes bindings on them read again, even
 * where their own value stayed the same.
 */
#pragma once

#include "api/lobbyinfo.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What the lobby shows of its LobbyInfo: the counts, the share joined, and the not-joined names.
class LobbyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::LobbyInfo lobby READ lobby WRITE setLobby NOTIFY changed)
    Q_PROPERTY(int joined READ joined NOTIFY changed)
    Q_PROPERTY(int invited READ invited NOTIFY changed)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString joinedOfText READ joinedOfText NOTIFY changed)
    Q_PROPERTY(QStringList notJoinedNames READ notJoinedNames NOTIFY changed)
    Q_PROPERTY(QString notJoinedHeading READ notJoinedHeading NOTIFY changed)
    Q_PROPERTY(bool nobodyJoined READ nobodyJoined NOTIFY changed)

public:
    using QObject::QObject;

    // joined / invited held within 0 to 1; 0 when nobody was invited.
    static qreal fractionOf(int joined, int invited);

    LobbyInfo lobby() const { return m_lobby; }
    void setLobby(const LobbyInfo &lobby);
    int joined() const { return m_lobby.joined; }
    int invited() const { return m_lobby.invited; }
    qreal fraction() const { return fractionOf(m_lobby.joined, m_lobby.invited); }
    QString joinedOfText() const;
    QStringList notJoinedNames() const { return m_lobby.notJoinedNames; }
    QString notJoinedHeading() const;
    // Looks at the joined count alone, so it also holds when nobody was invited.
    bool nobodyJoined() const { return m_lobby.joined == 0; }

signals:
    void changed();

private:
    // Compared with == before it is replaced: a field that equality passes over would change
    // unannounced.
    LobbyInfo m_lobby;
};

} // namespace qv
