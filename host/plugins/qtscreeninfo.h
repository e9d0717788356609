#pragma once

#include "app/platform/screeninfoplugin.h"

namespace qv::host {

class QtScreenInfo : public ScreenInfoPlugin {
public:
    QList<DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
};

} // namespace qv::host
