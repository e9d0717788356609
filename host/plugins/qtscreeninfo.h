/*
 * Answers display, pointer and text-scale queries synchronously through ScreenInfoPlugin, the
 * interface QtWindowController centres with.
 */
#pragma once

#include "core/platform/screeninfoplugin.h"

namespace qv::host {

class QtScreenInfo : public ScreenInfoPlugin {
public:
    QList<DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
    qreal textScaleFactor() const override;
};

} // namespace qv::host
