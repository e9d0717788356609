// Bringing the window forward on X11 (under Xvfb), after the user gave the focus to another window. With
// no window manager the window takes the focus back itself; with one (here a second X connection that
// announces activation support and listens on the root window) it is sent the activation request with the
// later start's time. Either way the launch feedback of that start is ended.
#include "windowactivation.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QtTest>

#include "xcbatom.h"

#include <cstdlib>
#include <cstring>

using qv::host::internAtom;

namespace {

// What reached the root window: the activation requests and the startup-notification text.
struct RootListener {
    xcb_connection_t *c = nullptr;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t infoBegin = XCB_ATOM_NONE;
    xcb_atom_t info = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;

    struct Activation {
        xcb_window_t window;
        quint32 source;
        quint32 time;
    };
    QList<Activation> activations;
    QByteArray startupInfo;

    bool open(bool announceManager)
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        activeWindow = internAtom(c, "_NET_ACTIVE_WINDOW");
        infoBegin = internAtom(c, "_NET_STARTUP_INFO_BEGIN");
        info = internAtom(c, "_NET_STARTUP_INFO");
        supported = internAtom(c, "_NET_SUPPORTED");
        if (announceManager)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32, 1, &activeWindow);
        else
            xcb_delete_property(c, root, supported);
        xcb_flush(c);
        return true;
    }

    ~RootListener()
    {
        if (c) {
            xcb_delete_property(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, supported);
            xcb_disconnect(c);
        }
    }

    // The server's time now, from the stamp of a property change on the root window.
    quint32 now()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_atom_t probe = internAtom(c, "_QV_TEST_TIME");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, probe, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        quint32 time = 0;
        while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->atom == probe)
                time = notify->time;
            std::free(event);
            if (time)
                break;
        }
        return time;
    }

    // The user clicks another window: the focus moves at the server's time now.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(c);
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == activeWindow)
                    activations.append({message->window, message->data.data32[0], message->data.data32[1]});
                if (message->type == infoBegin)
                    startupInfo.clear();
                if (message->type == infoBegin || message->type == info)
                    startupInfo.append(reinterpret_cast<const char *>(message->data.data8), 20);
            }
            std::free(event);
        }
    }

    QByteArray startupMessage() const { return startupInfo.left(startupInfo.indexOf('\0')); }
};

} // namespace

class TestWindowActivation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run under tests/window/under-xvfb.sh)");
    }

    void windowComesForward_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QByteArray>("launcher"); // the startup id without its time; empty: no launch token
        QTest::newRow("no manager, launcher startup id") << false << QByteArray("launcher-17");
        QTest::newRow("no manager, no launch token") << false << QByteArray();
        QTest::newRow("manager, launcher startup id") << true << QByteArray("launcher-17");
        QTest::newRow("manager, id longer than one message")
            << true << QByteArray("org.example.Launcher-host.example.test-31337-1-Quorvant_Teacher");
        QTest::newRow("manager, no launch token") << true << QByteArray();
    }

    void windowComesForward()
    {
        QFETCH(bool, manager);
        QFETCH(QByteArray, launcher);
        RootListener root;
        QVERIFY(root.open(manager));

        QRasterWindow window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRasterWindow other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        root.focus(xcb_window_t(other.winId()));
        QTRY_VERIFY(other.isActive());

        // The teacher starts the program again from the launcher, after focusing the other window.
        const quint32 time = launcher.isEmpty() ? 0 : root.now();
        const QByteArray startupId = launcher.isEmpty() ? QByteArray() : launcher + "_TIME" + QByteArray::number(time);
        qv::host::WindowActivation::bringToFront(&window, startupId);
        if (!manager)
            QTRY_VERIFY(window.isActive());

        const QByteArray removal = startupId.isEmpty() ? QByteArray() : "remove: ID=" + startupId;
        QTRY_VERIFY_WITH_TIMEOUT((root.drain(), root.startupMessage() == removal && (!manager || !root.activations.isEmpty())),
                                 3000);
        if (!manager)
            return;
        // The window manager learns that the user asked for this window, and when.
        const auto ours = std::find_if(root.activations.cbegin(), root.activations.cend(), [&](const auto &a) {
            return a.window == xcb_window_t(window.winId()) && a.source == 1 && (time ? a.time == time : a.time != 0);
        });
        QVERIFY2(ours != root.activations.cend(), "no activation request with the later start's time");
    }
};

QTEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"
