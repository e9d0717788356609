/*
 * Maps an effect to its lower-case name and builds the wav path from that name, so a changed name
 * also changes which file is looked up.
 */
#include "sound/sfx.h"

namespace qv {

QString sfxName(Sfx effect)
{
    switch (effect) {
    case Sfx::Tick:
        return QStringLiteral("tick");
    case Sfx::Ding:
        return QStringLiteral("ding");
    case Sfx::Lock:
        return QStringLiteral("lock");
    case Sfx::Whoosh:
        return QStringLiteral("whoosh");
    case Sfx::Drumroll:
        return QStringLiteral("drumroll");
    case Sfx::Fanfare:
        return QStringLiteral("fanfare");
    case Sfx::Applause:
        return QStringLiteral("applause");
    }
    // Only a value outside the enumerators gets here, and its name is empty.
    return {};
}

QString sfxAsset(Sfx effect)
{
    return QStringLiteral("sounds/") + sfxName(effect) + QStringLiteral(".wav");
}

} // namespace qv
