#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QtGlobal>

namespace qv {

struct DisplayInfo {
    QRect geometry; // logical pixels, in the virtual desktop's coordinates
    QRect availableGeometry;
    bool primary = false;
};

class ScreenInfoPlugin {
public:
    virtual ~ScreenInfoPlugin() = default;
    virtual QList<DisplayInfo> displays() const = 0;
    virtual QPoint cursorPosition() const = 0;
    // The desktop's own text size factor (its accessibility "larger text"); 1 where it has none.
    virtual qreal textScaleFactor() const { return 1.0; }
};

} // namespace qv
