/*
 * Answers each call from Qt's global GUI state and keeps nothing itself, so the QGuiApplication
 * must exist before the first call.
 */
#include "plugins/qtscreeninfo.h"
#include "plugins/desktoptextscale.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qv::host {

QList<DisplayInfo> QtScreenInfo::displays() const
{
    QList<DisplayInfo> out;
    const QScreen *primary = QGuiApplication::primaryScreen();
    // With no screens attached the list comes back empty.
    for (const QScreen *s : QGuiApplication::screens())
        out.append(DisplayInfo{s->geometry(), s->availableGeometry(), s == primary});
    return out;
}

QPoint QtScreenInfo::cursorPosition() const
{
    return QCursor::pos();
}

qreal QtScreenInfo::textScaleFactor() const
{
    return desktopTextScale();
}

} // namespace qv::host
