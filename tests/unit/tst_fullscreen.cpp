#include "app/fullscreen.h"
#include "app/platform/platform.h"
#include "app/platform/platformerror.h"
#include "support/logcapture.h"

#include <QTest>

using namespace qv;

namespace {

// A window whose answers and failures the test scripts.
class ScriptedWindow : public WindowControllerPlugin {
public:
    bool fullScreen = false;
    QString askFailure;
    QString setFailure;
    QList<bool> sets;

    void ensureInitialized() override {}
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions) override { co_return; }
    QCoro::Task<void> show() override { co_return; }
    QCoro::Task<void> focus() override { co_return; }
    QCoro::Task<bool> isFullScreen() override
    {
        if (!askFailure.isEmpty())
            throw PlatformError(askFailure);
        co_return fullScreen;
    }
    QCoro::Task<void> setFullScreen(bool on) override
    {
        sets.append(on);
        if (!setFailure.isEmpty())
            throw PlatformError(setFailure);
        fullScreen = on;
        co_return;
    }
};

template <typename T> T wait(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TstFullScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Platform::reset(); }

    void toggleFlipsWhatTheWindowReports()
    {
        auto owned = std::make_unique<ScriptedWindow>();
        ScriptedWindow *window = owned.get();
        Platform::registerWindowController(std::move(owned));

        QCoro::waitFor(toggleFullScreen());
        QCOMPARE(window->sets, QList<bool>{true});
        QVERIFY(wait(isFullScreen()));
        QCoro::waitFor(toggleFullScreen());
        QCOMPARE(window->sets, (QList<bool>{true, false}));
    }

    void failuresAreLoggedAndLeaveTheWindowAlone_data()
    {
        QTest::addColumn<QString>("askFailure");
        QTest::addColumn<QString>("setFailure");
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("line");
        QTest::newRow("asking fails") << "no display" << "" << 0 << "Full screen: no display";
        QTest::newRow("setting fails") << "" << "refused" << 1 << "Full screen: refused";
    }
    void failuresAreLoggedAndLeaveTheWindowAlone()
    {
        QFETCH(QString, askFailure);
        QFETCH(QString, setFailure);
        QFETCH(int, sets);
        QFETCH(QString, line);
        auto owned = std::make_unique<ScriptedWindow>();
        ScriptedWindow *window = owned.get();
        window->askFailure = askFailure;
        window->setFailure = setFailure;
        Platform::registerWindowController(std::move(owned));

        LogCapture log;
        QCoro::waitFor(toggleFullScreen());
        QCOMPARE(window->sets.size(), sets);
        QVERIFY(!window->fullScreen);
        QCOMPARE(log.lines, QStringList{line});
        // Asking counts a failure as no.
        QVERIFY(!wait(isFullScreen()) || askFailure.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstFullScreen)
#include "tst_fullscreen.moc"
