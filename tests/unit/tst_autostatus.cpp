/*
 * Checks the countdown text for automatic running, first in AutoStatusModel alone and then in the
 * QML strip that shows it. An AutoInfo goes in through setInfo(), and the text and remaining time
 * come out, worked out from the due time and the server's clock. A ManualClock stands in for real
 * time, so the tests move it by hand and call tick() themselves. The server clock's offset is
 * shared by the whole process and is therefore reset before each test.
 */
#include "core/localclock.h"
#include "features/auto/autostatusmodel.h"
#include "core/serverclock.h"
#include "support/manualclock.h"
#include "ui/theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using qv::AutoInfo;
using qv::AutoStatusModel;
using qv::AutoStep;

namespace {

constexpr qint64 startMs = 1'700'000'000'000;

// Builds the input for one row. The due time is given relative to startMs, the instant the tests
// set their clock to, so 90000 reads as 1:30 left. Without inMs, nextAt keeps its initial value,
// which the rows use for a step with no due time.
AutoInfo infoOf(bool paused, std::optional<AutoStep> next, std::optional<qint64> inMs)
{
    AutoInfo info;
    info.paused = paused;
    info.next = next;
    if (inMs)
        info.nextAt = startMs + *inMs;
    return info;
}

// Searches depth first through the visual children, starting with the root itself, and returns the
// first item with that object name, or null if there is none.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestAutoStatus : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row. Without it, the 3 s lead noted by
    // one test would shift the countdowns of those that follow.
    void init() { qv::ServerClock::reset(); }

    void timeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing left") << qint64(0) << "0 s";
        // A due time in the past is held at zero instead of showing a negative number.
        QTest::newRow("already past") << qint64(-4000) << "0 s";
        QTest::newRow("a sliver rounds up") << qint64(1) << "1 s";
        QTest::newRow("45 s") << qint64(45000) << "45 s";
        QTest::newRow("59 000 ms") << qint64(59000) << "59 s";
        // Rounding up to whole seconds comes before the choice of form: 59400 ms becomes 60 s,
        // which is then written as 1:00. Choosing the form first would give "60 s".
        QTest::newRow("59 400 ms rounds up to a minute") << qint64(59400) << "1:00";
        QTest::newRow("one minute") << qint64(60000) << "1:00";
        QTest::newRow("just over a minute") << qint64(60001) << "1:01";
        QTest::newRow("125 s") << qint64(125000) << "2:05";
        QTest::newRow("ten minutes") << qint64(600000) << "10:00";
    }

    void timeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(AutoStatusModel::time(ms), text);
    }

    void statusText_data()
    {
        QTest::addColumn<AutoInfo>("info");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("remaining");

        // The step is 5 s away, yet the pause hides it, and the remaining time is reported as 0 as
        // well.
        QTest::newRow("paused wins over a due step")
            << infoOf(true, AutoStep::Reveal, 5000) << "Auto paused: you are in control" << qint64(0);
        QTest::newRow("no next step")
            << infoOf(false, std::nullopt, 5000) << "Running by itself" << qint64(0);
        QTest::newRow("no due time") << infoOf(false, AutoStep::Next, std::nullopt) << "Running by itself"
                                     << qint64(0);
        QTest::newRow("start ahead") << infoOf(false, AutoStep::Start, 90000) << "Question 1 in 1:30"
                                     << qint64(90000);
        // Only a start that is overdue gets a wording of its own. The overdue finish further down
        // keeps the normal sentence with 0 s.
        QTest::newRow("start past: waiting for a student")
            << infoOf(false, AutoStep::Start, -2000) << "Starting when a student joins" << qint64(0);
        // Only the text is rounded up: 4200 ms reads as 5 s, while remainingMs() keeps the exact
        // value.
        QTest::newRow("reveal") << infoOf(false, AutoStep::Reveal, 4200) << "Answer in 5 s" << qint64(4200);
        QTest::newRow("next") << infoOf(false, AutoStep::Next, 8000) << "Next question in 8 s"
                              << qint64(8000);
        QTest::newRow("finish past") << infoOf(false, AutoStep::Finish, -1) << "Results in 0 s" << qint64(0);
    }

    void statusText()
    {
        QFETCH(AutoInfo, info);
        QFETCH(QString, text);
        QFETCH(qint64, remaining);
        // Declared before the view, so the fixed time already holds when the info is set and still
        // holds while the view is destroyed.
        qv::ManualClock clock(startMs);
        AutoStatusModel view;
        view.setInfo(info);
        QCOMPARE(view.statusText(), text);
        QCOMPARE(view.remainingMs(), remaining);
    }

    void countdownMovesWithTheServerClock()
    {
        qv::ManualClock clock(startMs);
        // The server runs 3 s ahead of this machine.
        qv::ServerClock::noteMs(startMs + 3000);
        AutoStatusModel view;
        // The due time is in server time. The server already stands at 3000 ms after startMs, so
        // 10000 - 3000 leaves 7 s.
        view.setInfo(infoOf(false, AutoStep::Next, 10000));
        QCOMPARE(view.statusText(), QStringLiteral("Next question in 7 s"));
        // The spy is attached after setInfo(), so it counts only the signal that tick() sends.
        QSignalSpy changed(&view, &AutoStatusModel::changed);
        // The server is now at 5500 ms, which leaves 4500 ms, rounded up to 5 s.
        clock.advance(2500);
        view.tick();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(view.statusText(), QStringLiteral("Next question in 5 s"));
        clock.advance(60000);
        view.tick();
        QCOMPARE(view.statusText(), QStringLiteral("Next question in 0 s"));
    }

    void ticksDoNothingWithoutACountdown_data()
    {
        QTest::addColumn<AutoInfo>("info");
        QTest::newRow("paused") << infoOf(true, AutoStep::Reveal, 5000);
        QTest::newRow("no next step") << infoOf(false, std::nullopt, std::nullopt);
    }

    // Without a countdown the text cannot change as time passes, so tick() must stay silent and
    // wake no bindings.
    void ticksDoNothingWithoutACountdown()
    {
        QFETCH(AutoInfo, info);
        qv::ManualClock clock(startMs);
        AutoStatusModel view;
        view.setInfo(info);
        QSignalSpy changed(&view, &AutoStatusModel::changed);
        clock.advance(1000);
        view.tick();
        QCOMPARE(changed.count(), 0);
    }

    void aNewInfoShowsAtOnce()
    {
        qv::ManualClock clock(startMs);
        AutoStatusModel view;
        view.setInfo(infoOf(false, AutoStep::Reveal, 5000));
        // No tick() follows, so the new text has to come from setInfo() itself.
        view.setInfo(infoOf(true, AutoStep::Reveal, 5000));
        QCOMPARE(view.statusText(), QStringLiteral("Auto paused: you are in control"));
        QVERIFY(view.paused());
    }

    // The view starts inactive, and active() follows setActive() both ways. The other model tests
    // never switch it on and call tick() directly.
    void timerRunsOnlyWhileShown()
    {
        AutoStatusModel view;
        QVERIFY(!view.active());
        view.setActive(true);
        QVERIFY(view.active());
        view.setActive(false);
        QVERIFY(!view.active());
    }

    // The strip itself: accent, button and busy, as the run screen embeds it.
    void strip_data()
    {
        QTest::addColumn<AutoInfo>("info");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QString>("text");

        // The button's object name changes with the state, so finding it under the expected name
        // also shows which of the two actions is on offer.
        QTest::newRow("running") << infoOf(false, AutoStep::Reveal, 12000) << false << "auto.pause"
                                 << "Pause auto" << qv::Theme::aqua() << "Auto · Answer in 12 s";
        QTest::newRow("paused") << infoOf(true, AutoStep::Reveal, 12000) << false << "auto.resume"
                                << "Resume auto" << qv::Theme::amber()
                                << "Auto · Auto paused: you are in control";
        QTest::newRow("busy") << infoOf(false, AutoStep::Next, 3000) << true << "auto.pause"
                              << "Pause auto" << qv::Theme::aqua() << "Auto · Next question in 3 s";
    }

    void strip()
    {
        QFETCH(AutoInfo, info);
        QFETCH(bool, busy);
        QFETCH(QString, button);
        QFETCH(QString, buttonText);
        QFETCH(QColor, accent);
        QFETCH(QString, text);

        qv::ManualClock clock(startMs);
        QQmlEngine engine;
        // Lets the engine resolve the modules that the strip imports from the compiled-in
        // resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Quorvant/features/auto/AutoStatus.qml")));
        // Sets the properties while the object is being created, so the bindings never see a strip
        // without its info. The caller owns the result, and as it is declared after the engine and
        // the component, it is destroyed before them.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("info"), QVariant::fromValue(info)}, {QStringLiteral("busy"), busy}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *strip = qobject_cast<QQuickItem *>(object.get());
        QCOMPARE(strip->objectName(), QStringLiteral("auto.status"));
        QCOMPARE(strip->property("accent").value<QColor>(), accent);
        QCOMPARE(findItem(strip, QStringLiteral("auto.text"))->property("text").toString(), text);
        QQuickItem *pressable = findItem(strip, button);
        QVERIFY(pressable);
        QCOMPARE(pressable->property("text").toString(), buttonText);
        QCOMPARE(pressable->isEnabled(), !busy);
        // At its own size the whole text shows, and the button follows it without overlap.
        strip->setSize(QSizeF(strip->implicitWidth(), strip->implicitHeight()));
        QQuickItem *line = findItem(strip, QStringLiteral("auto.text"));
        // Equal widths mean that the text is neither cut short nor stretched.
        QCOMPARE(line->width(), line->implicitWidth());
        // Text and button may have different parents, so both rectangles are mapped into the
        // strip's coordinates before their edges are compared.
        const QRectF lineRect = line->mapRectToItem(strip, QRectF(0, 0, line->width(), line->height()));
        const QRectF buttonRect =
            pressable->mapRectToItem(strip, QRectF(0, 0, pressable->width(), pressable->height()));
        QVERIFY(buttonRect.left() >= lineRect.right());
        QVERIFY(buttonRect.right() <= strip->width());

        // The button is disabled while busy, as checked above, so there is no press to try.
        if (busy)
            return;
        // These signals are declared in QML and have no C++ member to point at, so the spies name
        // them as strings.
        QSignalSpy pauseSpy(strip, SIGNAL(pauseRequested()));
        QSignalSpy resumeSpy(strip, SIGNAL(resumeRequested()));
        // Emits the button's signal by name, which needs neither a window nor a mouse event.
        QMetaObject::invokeMethod(pressable, "clicked");
        QCOMPARE(pauseSpy.count(), info.paused ? 0 : 1);
        QCOMPARE(resumeSpy.count(), info.paused ? 1 : 0);
    }
};

QTEST_MAIN(TestAutoStatus)
#include "tst_autostatus.moc"
