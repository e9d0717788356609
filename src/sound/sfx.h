#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {
namespace effects {
Q_NAMESPACE
QML_NAMED_ELEMENT(Sfx)

// The sound effects, each with its own wav asset below sounds/.
enum class Sfx { Tick, Ding, Lock, Whoosh, Drumroll, Fanfare, Applause };
Q_ENUM_NS(Sfx)

} // namespace effects

using effects::Sfx;

// "tick", "ding", ...
QString sfxName(Sfx effect);
// The asset path below the asset folder, e.g. "sounds/tick.wav".
QString sfxAsset(Sfx effect);

} // namespace qv
