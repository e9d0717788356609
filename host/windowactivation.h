#pragma once

#include <QByteArray>

class QWindow;

namespace qv::host {

// Brings the program's window to the front when a later start asks for it: restored if minimised (a
// full-screen stage stays full screen), raised and activated. On X11 the activation carries the time of the
// later start (the launcher's stamp in its startup id, or the server's time now), which lets it past
// focus-stealing prevention, and the launch feedback of that start is ended. Where the desktop still
// refuses, the window asks for attention.
class WindowActivation {
public:
    static void bringToFront(QWindow *window, const QByteArray &launchToken);

    // The X server time stamp in an X11 startup id ("..._TIME<stamp>"), or 0 when it holds none.
    static quint32 startupIdTime(const QByteArray &startupId);
};

} // namespace qv::host
