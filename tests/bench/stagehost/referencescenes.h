#pragma once

#include "framemeter.h"

#include <QByteArray>
#include <QList>

class QQuickView;

namespace qv::bench {

struct MeasuredScene {
    QByteArray name;
    SceneFigures figures;
};

// The two scenes every stage scene is compared with, shown in the window the scenes are measured in, before
// the program starts in it: the window filled with the stage's deep colour, then the stage's backdrop alone.
// Empty when either could not be made (the reason is printed).
QList<MeasuredScene> measureReferenceScenes(QQuickView &view, FrameMeter &meter, int ms);

} // namespace qv::bench
