// Bringing the window forward on X11 (under Xvfb): the window gets the focus back from another window, and
// the window manager is sent the activation request with the launcher's time and the end of the launch
// feedback. With no window manager running, a second X connection listens on the root window for both.
#include "windowactivation.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// What reached the root window: the activation requests and the startup-notification text.
struct RootListener {
    xcb_connection_t *c = nullptr;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t infoBegin = XCB_ATOM_NONE;
    xcb_atom_t info = XCB_ATOM_NONE;

    struct Activation {
        xcb_window_t window;
        quint32 source;
        quint32 time;
    };
    QList<Activation> activations;
    QByteArray startupInfo;

    bool open()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
        infoBegin = atom(c, "_NET_STARTUP_INFO_BEGIN");
        info = atom(c, "_NET_STARTUP_INFO");
        xcb_flush(c);
        return true;
    }

    ~RootListener()
    {
        if (c)
            xcb_disconnect(c);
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
            QSKIP("needs an X server (run under xvfb-run)");
    }

    void windowComesForward_data()
    {
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<quint32>("time");
        QTest::newRow("launcher startup id") << QByteArray("launcher-17_TIME4242") << quint32(4242);
        QTest::newRow("id longer than one message")
            << QByteArray("org.example.Launcher-host.example.test-31337-1-Quorvant_Teacher_TIME90001") << quint32(90001);
        QTest::newRow("no launch token") << QByteArray() << quint32(0);
    }

    void windowComesForward()
    {
        QFETCH(QByteArray, startupId);
        QFETCH(quint32, time);
        RootListener root;
        QVERIFY(root.open());

        QRasterWindow window;
        window.resize(320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QRasterWindow other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.requestActivate();
        QTRY_VERIFY(other.isActive());

        qv::host::WindowActivation::bringToFront(&window, startupId);
        QTRY_VERIFY(window.isActive());

        QTRY_VERIFY_WITH_TIMEOUT((root.drain(), !startupId.isEmpty() ? !root.startupMessage().isEmpty() : true), 3000);
        QTest::qWait(100);
        root.drain();
        if (startupId.isEmpty()) {
            QCOMPARE(root.startupMessage(), QByteArray());
            return;
        }
        // The window manager learns that the user asked for this window at the launcher's time.
        const auto ours = std::find_if(root.activations.cbegin(), root.activations.cend(), [&](const auto &a) {
            return a.window == xcb_window_t(window.winId()) && a.time == time;
        });
        QVERIFY2(ours != root.activations.cend(), "no activation request with the launcher's time");
        QCOMPARE(ours->source, quint32(1));
        QCOMPARE(root.startupMessage(), "remove: ID=" + startupId);
    }
};

QTEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"
