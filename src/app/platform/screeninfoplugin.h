#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace qv {

struct DisplayInfo {
    QRect geometry;      // logical pixels, in the virtual desktop's coordinates
    QRect availableGeometry;
    bool primary = false;
};

class ScreenInfoPlugin {
public:
    virtual ~ScreenInfoPlugin() = default;
    virtual QList<DisplayInfo> displays() const = 0;
    virtual QPoint cursorPosition() const = 0;
};

} // namespace qv
