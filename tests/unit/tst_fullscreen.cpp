/*
 * Tests the full-screen toggle against a fake window that records requests and can be told to
 * fail. Each slot registers its window with Platform, which then owns it, and keeps a raw pointer
 * to look inside. The toggle first asks for the current state and then requests the opposite, so a
 * failure can come at either step; in both cases it must end in one log line and an unchanged
 * window.
 */
#include "core/fullscreen.h"
#include "core/platform/platform.h"
#include "core/platform/platformerror.h"
#include "support/logcapture.h"

#include <QTest>

using namespace qv;

namespace {

// A window whose answers and failures the test scripts.
class ScriptedWindow : public WindowControllerPlugin {
public:
    bool fullScreen = false;
    // An empty text means success; any other becomes the text of the PlatformError thrown.
    QString askFailure;
    QString setFailure;
    QList<bool> sets;

    void ensureInitialized() override {}
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions) override { co_return; }
    QCoro::Task<void> show() override { co_return; }
    QCoro::Task<void> focus() override { co_return; }
    QCoro::Task<bool> isFullScreen() override
    {
        // Thrown inside a coroutine, the error is kept in the task and reaches the caller when the
        // task is awaited.
        if (!askFailure.isEmpty())
            throw PlatformError(askFailure);
        co_return fullScreen;
    }
    QCoro::Task<void> setFullScreen(bool on) override
    {
        // Recorded before the failure check, so a refused request counts too, while fullScreen
        // changes only on success.
        sets.append(on);
        if (!setFailure.isEmpty())
            throw PlatformError(setFailure);
        fullScreen = on;
        co_return;
    }
};

template <typename T> T wait(QCoro::Task<T> task)
{
    // A QCoro task can be moved but not copied.
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TstFullScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each slot and each data row, failed ones included, so no window is
    // left registered for the next.
    void cleanup() { Platform::reset(); }

    void toggleFlipsWhatTheWindowReports()
    {
        auto owned = std::make_unique<ScriptedWindow>();
        // Taken before the move below, which leaves owned empty. The pointer is good until
        // cleanup() resets Platform.
        ScriptedWindow *window = owned.get();
        Platform::registerWindowController(std::move(owned));

        QCoro::waitFor(toggleFullScreen());
        QCOMPARE(window->sets, QList<bool>{true});
        QVERIFY(wait(isFullScreen()));
        QCoro::waitFor(toggleFullScreen());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(window->sets, (QList<bool>{true, false}));
    }

    void failuresAreLoggedAndLeaveTheWindowAlone_data()
    {
        QTest::addColumn<QString>("askFailure");
        QTest::addColumn<QString>("setFailure");
        QTest::addColumn<bool>("full"); // the window's state before and after
        QTest::addColumn<int>("sets");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("reported"); // what asking answers afterwards
        // A window that cannot say counts as not full screen, whatever it is.
        QTest::newRow("asking fails") << "no display" << "" << true << 0 << "Full screen: no display" << false;
        QTest::newRow("setting fails") << "" << "refused" << false << 1 << "Full screen: refused" << false;
        // The window is full and refuses to leave: one request for false is recorded and the state
        // stays true.
        QTest::newRow("leaving fails") << "" << "refused" << true << 1 << "Full screen: refused" << true;
    }
    void failuresAreLoggedAndLeaveTheWindowAlone()
    {
        QFETCH(QString, askFailure);
        QFETCH(QString, setFailure);
        QFETCH(bool, full);
        QFETCH(int, sets);
        QFETCH(QString, line);
        QFETCH(bool, reported);
        auto owned = std::make_unique<ScriptedWindow>();
        ScriptedWindow *window = owned.get();
        window->fullScreen = full;
        window->askFailure = askFailure;
        window->setFailure = setFailure;
        Platform::registerWindowController(std::move(owned));

        // Has to exist before the toggle runs in order to catch its line.
        LogCapture log;
        // The toggle must swallow the PlatformError itself; waitFor() would rethrow one that got
        // out and fail the row.
        QCoro::waitFor(toggleFullScreen());
        QCOMPARE(window->sets.size(), sets);
        // When asking fails no request is made, and first() on an empty list would assert.
        if (sets > 0)
            QCOMPARE(window->sets.first(), !full);
        QCOMPARE(window->fullScreen, full);
        QCOMPARE(log.lines, QStringList{line});
        // askFailure is still set, so in the first row the answer is false although the window is
        // full.
        QCOMPARE(wait(isFullScreen()), reported);
    }
};

QTEST_GUILESS_MAIN(TstFullScreen)
#include "tst_fullscreen.moc"
