#include "windowactivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include "xcbatom.h"

#include <algorithm>
#include <cstring>
#endif

namespace qv::host {
namespace {

// How long the desktop has to activate the window before it is marked as wanting attention instead.
constexpr int kAttentionDelayMs = 600;

#if QT_CONFIG(xcb)
xcb_window_t rootOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const xcb_window_t root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return root;
}

// Asks the window manager to activate the window as the user's own request at the launcher's time.
void sendActiveWindow(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, quint32 time)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // source: an application
    event.data.data32[1] = time;
    event.data.data32[2] = XCB_WINDOW_NONE;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// Ends the launch feedback (the busy pointer) of the start that handed over: the startup-notification
// "remove" message, sent to the root window in pieces of 20 bytes.
void sendStartupRemove(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, const QByteArray &startupId)
{
    QByteArray message = "remove: ID=";
    for (const char ch : startupId) {
        if (ch == ' ' || ch == '"' || ch == '\\')
            message += '\\';
        message += ch;
    }
    message += '\0';
    const xcb_atom_t begin = internAtom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(c, "_NET_STARTUP_INFO");
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + offset, size_t(qMin<qsizetype>(20, message.size() - offset)));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

// The X server's time now, read from the stamp of a property change on a window of a short-lived
// connection of our own (Qt's connection delivers its events to Qt). A start with no launcher time was
// still the user's doing a moment ago.
quint32 serverTimeNow()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    quint32 time = XCB_CURRENT_TIME;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t probe = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
            const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            if (found)
                time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
            std::free(event);
            if (found)
                break;
        }
        xcb_destroy_window(c, probe);
    }
    xcb_disconnect(c);
    return time;
}

// Whether a window manager runs that takes activation requests.
bool managerTakesActivation(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t wanted = internAtom(c, "_NET_ACTIVE_WINDOW");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, internAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    std::free(reply);
    return found;
}

void x11Hint(QWindow *window, const QByteArray &startupId)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(c, id);
    if (root == XCB_WINDOW_NONE)
        return;
    // Qt's own request carries the time of the last event this program saw, which the server and the
    // window manager take as older than the focus the user gave to another window since.
    quint32 time = WindowActivation::startupIdTime(startupId);
    if (time == 0)
        time = serverTimeNow();
    if (managerTakesActivation(c, root))
        sendActiveWindow(c, root, id, time);
    else
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, time);
    if (!startupId.isEmpty())
        sendStartupRemove(c, root, id, startupId);
    xcb_flush(c);
}
#endif

} // namespace

quint32 WindowActivation::startupIdTime(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

void WindowActivation::bringToFront(QWindow *window, const QByteArray &launchToken)
{
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        x11Hint(window, launchToken);
#else
    Q_UNUSED(launchToken);
#endif
    const QPointer<QWindow> guard(window);
    QTimer::singleShot(kAttentionDelayMs, window, [guard] {
        if (guard && !guard->isActive())
            guard->alert(0);
    });
}

} // namespace qv::host
