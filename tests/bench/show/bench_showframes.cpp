// Frame times of the results show at 1440x900 during the winner's step, with every rank row and podium
// place up and the confetti falling, beside an empty stage in the same window and run. Each scene asks for
// a new frame as soon as the last one is on screen; the time between two swaps is one frame. The whole run is
// made twice, with the start-up heap layout and without it.
#include "api/finishedinfo.h"
#include "app/appentry.h"
#include "app/app.h"
#include "core/localclock.h"
#include "features/results/show/showsequencemodel.h"
#include "features/results/show/showtimeline.h"
#include "heapruns.h"
#include "support/manualclock.h"
#include "support/memorykeyvaluestore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

qv::FinishedInfo classOf(int size)
{
    qv::FinishedInfo info;
    for (int i = 0; i < size; ++i) {
        qv::LeaderboardEntry e;
        e.rank = i + 1;
        e.studentId = QStringLiteral("s%1").arg(i);
        e.name = QStringLiteral("Student Number %1").arg(i + 1);
        e.points = 5000 - 150 * i;
        e.correct = 8 - i / 4;
        e.answered = 8;
        e.totalMs = 40000 + 900 * i;
        e.badge = i == 0   ? qv::LiveBadge::Gold
                  : i == 1 ? qv::LiveBadge::Silver
                  : i == 2 ? qv::LiveBadge::Bronze
                           : qv::LiveBadge::None;
        info.leaderboard.append(e);
    }
    info.awards.fastest = qv::Award{QStringLiteral("Student Number 2"), 3400};
    info.awards.streak = qv::Award{QStringLiteral("Student Number 1"), 7};
    info.averagePercent = 71.5;
    return info;
}

using Figures = qv::bench::SceneFigures;

double at(const QList<double> &sorted, double q)
{
    if (sorted.isEmpty())
        return 0;
    return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(q * double(sorted.size() - 1) + 0.5)));
}

// Frame intervals while the scene is shown for the given time, after a short warm-up.
Figures measure(QQuickView &view, int ms)
{
    QList<double> intervals;
    QElapsedTimer clock;
    qint64 last = -1;
    bool recording = false;
    auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (recording && last >= 0)
            intervals.append(double(now - last) / 1e6);
        last = now;
        view.update();
    });
    clock.start();
    view.update();
    QTest::qWait(500);
    recording = true;
    last = -1;
    QTest::qWait(ms);
    recording = false;
    QObject::disconnect(connection);
    std::sort(intervals.begin(), intervals.end());
    return {at(intervals, 0.5), at(intervals, 0.95), at(intervals, 0.99), int(intervals.size())};
}

QQuickItem *create(QQmlEngine &engine, QQuickItem *parent, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    if (component.isLoading())
        (void)QTest::qWaitFor([&] { return !component.isLoading(); }, 5000);
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qCritical().noquote() << "scene not made:" << component.status() << component.errorString();
        return nullptr;
    }
    item->setParentItem(parent);
    item->setSize(parent->size());
    return item;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = qv::bench::HeapRuns::startOrCompare(argv, "results show frame times at 1440x900");
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 2, 6) : 5;

    // The program's own window and module, signed out; the scenes cover it whole.
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1440, 900);
    qv::AppSettings quiet;
    quiet.muted = true;
    qv::AppEntry::start(
        &view, {.store = std::make_shared<qv::test::MemoryKeyValueStore>(), .initialSettings = quiet});
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    QQuickItem *root = view.contentItem();
    QQmlEngine &engine = *view.engine();

    QQuickItem *stage = create(engine, root, "import Quorvant\nStage {}");
    if (!stage)
        return 1;
    const Figures empty = measure(view, seconds * 1000);

    // The winner's step on a clock moved to it: the sequence takes every step up to the fanfare at once.
    qv::ManualClock clock(qv::LocalClock::nowMs());
    QQuickItem *show =
        create(engine, stage,
               "import Quorvant\nResultsShow { title: \"Forces and motion, unit test 4\"; total: 8 }");
    if (!show)
        return 1;
    show->setProperty("finished", QVariant::fromValue(classOf(24)));
    auto *sequence = show->findChild<qv::ShowSequenceModel *>();
    if (!sequence)
        return 1;
    sequence->start();
    const auto steps = qv::ShowTimeline::steps(7, 3);
    clock.advance(steps.at(steps.size() - 3).atMs); // the fanfare
    sequence->advance();
    if (!sequence->confettiOn())
        return 1;
    // The podium's entrance settles within a second; the confetti falls for six.
    QTest::qWait(900);
    const Figures full = measure(view, std::min(seconds, 4) * 1000);

    // The same show with everything up but no confetti: what the falling pieces cost.
    sequence->start();
    sequence->skip();
    QTest::qWait(1500);
    const Figures still = measure(view, std::min(seconds, 4) * 1000);

    qv::bench::HeapRuns::report("empty stage", empty);
    qv::bench::HeapRuns::report("show, winner with confetti", full);
    qv::bench::HeapRuns::report("show, all up, no confetti", still);
    return 0;
}
