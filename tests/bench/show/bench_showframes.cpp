// Frame times of the results show at 1440x900 as the run screen shows it at the end of a run: the fade from the
// lobby to the show, the winner's step with every rank row and podium place up and the confetti falling, and
// the show once done, without confetti. Beside a bare window and an empty stage in the same window and run;
// each scene asks for a new frame as soon as the last one is on screen. The whole run is made twice, with the
// start-up heap layout and without it. Exits 1 when the confetti is not falling while its scene is measured.
#include "framemeter.h"
#include "heapruns.h"
#include "referencescenes.h"
#include "runstagehost.h"

#include "core/localclock.h"
#include "features/results/show/confetti.h"
#include "features/results/show/confettipiece.h"
#include "features/results/show/showsequencemodel.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace qv;
using namespace qv::bench;

namespace {

QJsonObject finishedPayload(int size)
{
    QJsonArray leaderboard;
    for (int i = 0; i < size; ++i) {
        leaderboard.append(QJsonObject{{"rank", i + 1},
                                       {"studentId", QStringLiteral("s%1").arg(i)},
                                       {"name", QStringLiteral("Student Number %1").arg(i + 1)},
                                       {"points", 5000 - 150 * i},
                                       {"correct", 8 - i / 4},
                                       {"answered", 8},
                                       {"totalMs", 40000 + 900 * i},
                                       {"badge", i == 0 ? "GOLD" : i == 1 ? "SILVER" : i == 2 ? "BRONZE" : "NONE"}});
    }
    return {{"leaderboard", leaderboard},
            {"awards", QJsonObject{{"fastest", QJsonObject{{"name", "Student Number 2"}, {"avgMs", 3400}}},
                                   {"streak", QJsonObject{{"name", "Student Number 1"}, {"count", 7}}}}},
            {"averagePercent", 71.5}};
}

// Pieces of the confetti inside its layer at its current point of the fall.
int piecesInView(const Confetti &confetti)
{
    int inside = 0;
    for (const ConfettiPiece &piece : ConfettiPiece::all()) {
        const auto at = piece.place(confetti.progress(), confetti.width(), confetti.height());
        if (at && at->opacity > 0 && QRectF(0, 0, confetti.width(), confetti.height()).contains(at->center))
            ++inside;
    }
    return inside;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = HeapRuns::startOrCompare(argv, "results show frame times at 1440x900, on the run screen");
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 2, 4) : 4;

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1440, 900);
    FrameMeter meter(&view);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    QList<MeasuredScene> rows = measureReferenceScenes(view, meter, seconds * 1000);
    if (rows.isEmpty())
        return 1;

    RunStageHost host(&view);
    const QJsonObject snapshot{
        {"status", "lobby"}, {"total", 8}, {"lobby", QJsonObject{{"invited", 24}, {"joined", 24}}}};
    if (!host.open(snapshot, QStringLiteral("lobby.view")))
        return 1;

    // The run ends: the show fades in over the lobby and starts.
    host.send(QStringLiteral("finished"), finishedPayload(24));
    rows.append({"fade, lobby to the show", meter.measure(400, {}, 0)});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    auto *show = host.waitShows(QStringLiteral("show")) ? host.find(QStringLiteral("show")) : nullptr;
    auto *sequence = show ? show->findChild<ShowSequenceModel *>() : nullptr;
    if (!sequence) {
        std::fprintf(stderr, "the show did not start\n");
        return 1;
    }

    // Ranks, drum roll and podium in their own time, up to the winner's fanfare; the winner's block rises
    // within a second, and the confetti falls for six.
    if (!host.waitShows(QStringLiteral("show.confetti"), 20000))
        return 1;
    auto *confetti = qobject_cast<Confetti *>(host.find(QStringLiteral("show.confetti")));
    if (!confetti) {
        std::fprintf(stderr, "the confetti is not the show's own\n");
        return 1;
    }
    QTest::qWait(900);
    const qreal fallFrom = confetti->progress();
    int fewestInView = ConfettiPiece::Count;
    const int confettiMs = seconds * 1000;
    rows.append({"show, winner with confetti", meter.measure(confettiMs, [&](qint64 elapsed) {
                     if (elapsed > 300)
                         fewestInView = std::min(fewestInView, piecesInView(*confetti));
                 })});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    const qreal fallTo = confetti->progress();
    // The measured frames must have had it falling: its fall moved on with the clock and pieces were in view
    // in every frame.
    const qreal expected = qreal(confettiMs) / ConfettiPiece::DurationMs;
    if (!confetti->running() || fallTo - fallFrom < 0.8 * expected || fewestInView < 20) {
        std::fprintf(stderr, "the confetti was not falling: %.2f to %.2f of its fall, %d pieces in view at least\n",
                     fallFrom, fallTo, fewestInView);
        return 1;
    }
    HeapRuns::note("confetti", QStringLiteral("fell from %1 to %2 of its fall, at least %3 pieces in view")
                                   .arg(fallFrom, 0, 'f', 2)
                                   .arg(fallTo, 0, 'f', 2)
                                   .arg(fewestInView));

    // The show once done: everything up, the awards in, no confetti.
    if (!QTest::qWaitFor([&] { return sequence->done() && !confetti->running(); }, 20000))
        return 1;
    QTest::qWait(700);
    rows.append({"show, all up, no confetti", meter.measure(seconds * 1000)});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));

    meter.noteSetting();
    for (const MeasuredScene &row : rows)
        HeapRuns::report(row.name.constData(), row.figures);
    return 0;
}
