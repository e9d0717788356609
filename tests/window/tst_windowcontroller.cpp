// The App's start on a real window with the host's window controller and screen information, on a virtual
// display: the options the App passes reach the window, F11 takes it in and out of full screen, and the desktop's
// text size setting is read.
#include "fakeplatform.h"

#include "app/appentry.h"
#include "core/fullscreen.h"
#include "core/platform/platform.h"
#include "plugins/qtscreeninfo.h"
#include "plugins/qtwindowcontroller.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using namespace std::chrono_literals;

class TstWindowController : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The desktop's settings come from a key file of this test's own, so the text size read below is the
        // one written here; GSettings picks its back end at its first use, so this comes before any.
        QVERIFY(m_config.isValid());
        QDir(m_config.path()).mkpath(QStringLiteral("glib-2.0/settings"));
        QFile keyfile(m_config.filePath(QStringLiteral("glib-2.0/settings/keyfile")));
        QVERIFY(keyfile.open(QIODevice::WriteOnly));
        keyfile.write("[org/gnome/desktop/interface]\ntext-scaling-factor=1.25\n");
        keyfile.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
    void cleanup() { Platform::reset(); }

    void theDesktopsTextSizeIsRead()
    {
        QCOMPARE(host::QtScreenInfo().textScaleFactor(), 1.25);
    }

    void theAppsWindowOptionsAndFullScreen()
    {
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        FakePlatform::install();
        auto screens = std::make_unique<host::QtScreenInfo>();
        const host::QtScreenInfo *screenInfo = screens.get();
        Platform::registerScreenInfo(std::move(screens));
        Platform::registerWindowController(std::make_unique<host::QtWindowController>(&view, screenInfo));

        auto entry = AppEntry::main(&view);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.title(), QStringLiteral("Quorvant Teacher"));
        QCOMPARE(view.size(), QSize(1440, 900));
        QCOMPARE(view.minimumSize(), QSize(1024, 640));
        // Centred on the display that holds the pointer.
        QRect display;
        for (const DisplayInfo &d : screenInfo->displays()) {
            if (d.geometry.contains(screenInfo->cursorPosition()))
                display = d.availableGeometry.isValid() ? d.availableGeometry : d.geometry;
        }
        QVERIFY(display.isValid());
        QVERIFY2((view.position() + QPoint(720, 450) - display.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("window at %1,%2 on a display of %3x%4")
                                .arg(view.x())
                                .arg(view.y())
                                .arg(display.width())
                                .arg(display.height())));
        QTRY_VERIFY_WITH_TIMEOUT(view.rootObject() && !view.rootObject()->childItems().isEmpty(), 10000);
        QVERIFY(QTest::qWaitForWindowActive(&view));

        // F11 in, F11 out, as the window itself reports.
        QTest::keyClick(&view, Qt::Key_F11);
        QTRY_VERIFY(view.windowStates().testFlag(Qt::WindowFullScreen));
        QVERIFY(QCoro::waitFor(isFullScreen()));
        QTest::keyClick(&view, Qt::Key_F11);
        QTRY_VERIFY(!view.windowStates().testFlag(Qt::WindowFullScreen));
        QVERIFY(!QCoro::waitFor(isFullScreen()));
        QTRY_COMPARE(view.size(), QSize(1440, 900));
    }

    // The window shows with its first screen, not empty before it; a screen that is late (a keyring asking
    // to be unlocked) does not keep it hidden past the deadline. The focus asked meanwhile comes with it.
    void showsWithItsFirstScreen_data()
    {
        QTest::addColumn<bool>("screenComes");
        QTest::newRow("the screen comes") << true;
        QTest::newRow("the screen is late") << false;
    }

    void showsWithItsFirstScreen()
    {
        QFETCH(bool, screenComes);
        QTemporaryDir dir;
        QFile screen(dir.filePath(QStringLiteral("Screen.qml")));
        QVERIFY(screen.open(QIODevice::WriteOnly));
        screen.write("import QtQuick\nRectangle { color: \"white\" }\n");
        screen.close();

        QQuickView view;
        const auto deadline = screenComes ? 60s : host::QtWindowController::DefaultShowDeadline;
        host::QtWindowController controller(&view, nullptr, deadline);
        QCoro::waitFor(controller.show());
        QCoro::waitFor(controller.focus());
        QTest::qWait(200);
        QVERIFY(!view.isVisible());
        if (screenComes)
            view.setSource(QUrl::fromLocalFile(screen.fileName()));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(view.rootObject() != nullptr, screenComes);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TstWindowController)
#include "tst_windowcontroller.moc"
