/*
 * Reads the lobby's counts and names from JSON.
 */
#include "api/lobbyinfo.h"

#include "api/jsonreaders.h"

namespace qv {

LobbyInfo LobbyInfo::fromJson(const QJsonObject &json)
{
    LobbyInfo l;
    l.invited = asInt32(json.value(u"invited"));
    l.joinedNames = asStringList(json.value(u"joinedNames"));
    l.notJoinedNames = asStringList(json.value(u"notJoinedNames"));
    // Needs joinedNames filled first: without a readable "joined", three names give 3.
    l.joined = asInt32(json.value(u"joined"), int(l.joinedNames.size()));
    return l;
}

} // namespace qv
