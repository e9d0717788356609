// A whole run hosted by the run controller against the demo backend, with the fault proxy between the hub
// client and the backend dropping, stalling, slowing, cutting and resetting the connections at random
// (seeded) points. The teacher's side is driven the way the stage offers its buttons.
#include "demobackend.h"
#include "httpserver.h"
#include "live/runcontroller.h"
#include "core/serverclock.h"
#include "live/signalrhosthub.h"
#include "runengine.h"
#include "support/demobackendclient.h"
#include "support/faultproxy.h"

#include <QNetworkAccessManager>
#include <QtTest>

using namespace qv;
using namespace std::chrono_literals;
using qv::demo::DemoBackend;
using qv::demo::DemoOptions;
using qv::demo::LiveRun;
using qv::demo::RunEngine;
using qv::test::DemoBackendClient;
using qv::test::FaultProxy;
using qv::test::FaultSchedule;
using qv::test::ProxyFault;

namespace {

QCoro::Task<std::optional<QString>> giveToken(QString token)
{
    co_return token;
}

RunPhase phaseOf(const LiveRun &run)
{
    switch (run.status) {
    case LiveRun::Status::Lobby:
        return RunPhase::Lobby;
    case LiveRun::Status::Finished:
        return RunPhase::Finished;
    case LiveRun::Status::Cancelled:
        return RunPhase::Cancelled;
    case LiveRun::Status::Running:
        break;
    }
    switch (run.questionState) {
    case LiveRun::QuestionState::Open:
        return RunPhase::Question;
    case LiveRun::QuestionState::Locked:
        return RunPhase::Locked;
    case LiveRun::QuestionState::Revealed:
        return RunPhase::Revealed;
    case LiveRun::QuestionState::None:
        break;
    }
    return RunPhase::Lobby;
}

QString phaseName(RunPhase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<RunPhase>().valueToKey(int(phase)));
}

QList<ProxyFault> faultKinds(const QString &names)
{
    static const QHash<QString, ProxyFault> byName{{QStringLiteral("drop"), ProxyFault::Drop},
                                                   {QStringLiteral("stall"), ProxyFault::Stall},
                                                   {QStringLiteral("slow"), ProxyFault::Slow},
                                                   {QStringLiteral("cut"), ProxyFault::Cut},
                                                   {QStringLiteral("reset"), ProxyFault::Reset}};
    QList<ProxyFault> kinds;
    for (const QString &name : names.split(u' '))
        kinds.append(byName.value(name));
    return kinds;
}

} // namespace

class TstRunFaults : public QObject {
    Q_OBJECT

private slots:
    void init() { ServerClock::reset(); }
    void cleanup() { ServerClock::reset(); }

    void wholeRunThroughFaults_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("drops and stalls") << 11u << "drop stall";
        QTest::newRow("every fault") << 29u << "drop stall slow cut reset";
    }

    void wholeRunThroughFaults()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, kinds);
        constexpr int faults = 100;

        DemoOptions options;
        options.port = 0;
        options.classSize = 8;
        options.pace = 0.02;
        options.timeScale = 0.05; // a 20 s question closes by itself after one second
        options.hubOptions.keepAliveInterval = 100ms;
        options.hubOptions.clientTimeout = 4000ms;
        DemoBackend backend(options);
        QVERIFY(backend.start());
        DemoBackendClient http;
        http.setBaseUrl(backend.baseUrl());
        const QString token =
            http.accessToken(QStringLiteral("teacher@demo.test"), DemoBackend::demoPassword);
        QVERIFY(!token.isEmpty());

        QString error;
        RunEngine::StartRequest start;
        start.batchIds = {QStringLiteral("b-phy-ma")};
        const LiveRun *run =
            backend.engine().start(*backend.world().accountByEmail(QStringLiteral("teacher@demo.test")),
                                   *backend.world().test(QStringLiteral("lt-motion")), start, &error);
        QVERIFY2(run, qPrintable(error));
        const QString runId = run->id;
        const int total = int(run->questions.size());

        FaultProxy proxy(QHostAddress::LocalHost, backend.port());
        QVERIFY(proxy.listen());
        FaultSchedule schedule;
        schedule.seed = seed;
        schedule.chance = 0.25; // the hundred faults come within the first seconds of traffic
        schedule.kinds = faultKinds(kinds);
        schedule.maxFaults = faults;
        schedule.minStall = 50ms;
        schedule.maxStall = 2500ms; // some outlast the client's server time-out
        proxy.setSchedule(schedule);

        HostHubOptions timings;
        timings.keepAliveInterval = 100ms;
        timings.serverTimeout = 1500ms;
        timings.reconnectWaits = {0ms, 50ms, 100ms, 200ms, 400ms, 800ms, 1000ms, 1000ms};
        QUrl hubUrl = proxy.url();
        hubUrl.setPath(DemoBackend::hubPath);
        QNetworkAccessManager network;
        RunController controller(
            RunArgs{runId, QString(), total, 8},
            [&] {
                return std::make_unique<SignalrHostHub>(
                    hubUrl, [token] { return giveToken(token); }, &network, timings);
            },
            nullptr);

        // The teacher: waits for each command to end, shows errors once, and presses what the stage offers.
        // Both rows together stay well inside the test's time limit, so a slow machine fails here with the
        // run's state rather than being killed.
        constexpr qint64 budgetMs = 120000;
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer offline;
        int commands = 0;
        int errors = 0;
        const auto summary = [&] {
            return QStringLiteral("%1 commands, %2 errors, %3 faults (drop %4, stall %5, slow %6, cut %7, "
                                  "reset %8), %9 ms")
                .arg(commands)
                .arg(errors)
                .arg(proxy.injectedTotal())
                .arg(proxy.injected(ProxyFault::Drop))
                .arg(proxy.injected(ProxyFault::Stall))
                .arg(proxy.injected(ProxyFault::Slow))
                .arg(proxy.injected(ProxyFault::Cut))
                .arg(proxy.injected(ProxyFault::Reset))
                .arg(clock.elapsed());
        };
        const auto where = [&] {
            return QStringLiteral("the panel shows %1, the backend is at %2; %3")
                .arg(phaseName(controller.state().phase))
                .arg(phaseName(phaseOf(*backend.engine().run(runId))))
                .arg(summary());
        };
        while (controller.state().phase != RunPhase::Finished) {
            const qint64 left = budgetMs - clock.elapsed();
            // No command may hang: each one ends, with or without an error, while faults go on.
            const bool ended =
                left > 0 && QTest::qWaitFor([&] { return !controller.state().busy; },
                                            int(std::min<qint64>(30000, left)));
            if (!ended && clock.elapsed() >= budgetMs)
                QFAIL(qPrintable(QStringLiteral("the run did not finish within %1 s: %2")
                                     .arg(budgetMs / 1000)
                                     .arg(where())));
            if (!ended)
                QFAIL(qPrintable(QStringLiteral("a command did not end within 30 s: %1").arg(where())));
            const RunState state = controller.state();
            // The command waited for may have been the finish: the run is over, as it should be.
            if (state.phase == RunPhase::Finished)
                break;
            if (state.error) {
                ++errors;
                controller.clearError();
                if (state.phase == RunPhase::Connecting)
                    controller.connect();
                QTest::qWait(50);
                continue;
            }
            if (state.phase == RunPhase::Connecting) {
                QTest::qWait(50);
                continue;
            }
            // Offline: the hub client reconnects by itself; a teacher who waits long presses on anyway.
            if (!state.online && offline.isValid() && offline.elapsed() < 3000) {
                QTest::qWait(50);
                continue;
            }
            if (!state.online && !offline.isValid()) {
                offline.start();
                continue;
            }
            offline.invalidate();
            ++commands;
            switch (state.phase) {
            case RunPhase::Lobby:
                controller.next();
                break;
            case RunPhase::Question:
                QTest::qWait(100); // let some answers in
                controller.lock();
                break;
            case RunPhase::Locked:
                controller.reveal();
                break;
            case RunPhase::Revealed:
                if (state.question && state.question->index + 1 < total)
                    controller.next();
                else if (proxy.injectedTotal() >= faults)
                    controller.finish();
                else
                    QTest::qWait(50); // the faults go on meanwhile
                break;
            default:
                QFAIL(qPrintable(QStringLiteral("the run ended other than by its finish: %1").arg(where())));
            }
            QTest::qWait(10);
        }
        qInfo("%s", qPrintable(summary()));

        QCOMPARE(proxy.injectedTotal(), faults);
        for (ProxyFault kind : schedule.kinds)
            QVERIFY(proxy.injected(kind) > 0);
        run = backend.engine().run(runId);
        QCOMPARE(phaseOf(*run), controller.state().phase);
        QVERIFY(controller.state().finished.has_value());
        // Each question was shown once, in order: no `next` moved the run on by two or showed one again.
        QList<int> inOrder;
        for (int i = 0; i < total; ++i)
            inOrder.append(i);
        QCOMPARE(run->asked, inOrder);
        QCOMPARE(controller.state().question->index, total - 1);
    }
};

QTEST_GUILESS_MAIN(TstRunFaults)
#include "tst_runfaults.moc"
