// Hosts one whole run for a large simulated class with the run controller over loopback and prints, per
// question, how long the backend took from "ShowQuestion" to the last answer counted and to the reveal, and
// the process's memory (the demo backend runs in this process; the baseline is taken before the class
// exists). Exits 1 when an answer is missing from the controller's count.
#include "demobackend.h"
#include "live/runcontroller.h"
#include "live/signalrhosthub.h"
#include "runengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <cstdio>

using namespace qv;

namespace {

// Resident and peak resident memory of this process in KiB.
std::pair<long, long> memoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0;
    long peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {rss, peak};
}

QCoro::Task<std::optional<QString>> giveToken(QString token)
{
    co_return token;
}

bool waitFor(const std::function<bool()> &done, int ms = 60000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int classSize = argc > 1 ? QByteArray(argv[1]).toInt() : demo::DemoOptions::maxClassSize;
    const auto [baseRss, basePeak] = memoryKiB();

    demo::DemoOptions options;
    options.port = 0;
    options.classSize = classSize;
    options.pace = 0.05;
    options.timeScale = 0.25; // a 20 s question is open for 5 s
    demo::DemoBackend backend(options);
    if (!backend.start())
        return 2;
    const auto [worldRss, worldPeak] = memoryKiB();

    QString error;
    demo::RunEngine::StartRequest start;
    start.batchIds = {QStringLiteral("b-phy-ma")}; // one batch: as many invited as the class size
    const demo::LiveRun *run =
        backend.engine().start(*backend.world().accountByEmail(QStringLiteral("teacher@demo.test")),
                               *backend.world().test(QStringLiteral("lt-motion")), start, &error);
    if (!run) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QString runId = run->id;
    const int total = int(run->questions.size());
    const int invited = int(run->invited.size());
    QNetworkAccessManager network;
    QUrl hub = backend.baseUrl();
    hub.setPath(demo::DemoBackend::hubPath);
    // The hub's token: the teacher signs in against the backend's auth service.
    QNetworkRequest signIn(
        backend.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/token?grant_type=password"))));
    signIn.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    signIn.setRawHeader("apikey", options.apikey.toUtf8());
    QNetworkReply *reply = network.post(signIn, QByteArray(R"({"email":"teacher@demo.test","password":")") +
                                                    demo::DemoBackend::demoPassword.toUtf8() + "\"}");
    waitFor([reply] { return reply->isFinished(); });
    const QString access =
        QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("access_token")).toString();
    reply->deleteLater();

    RunController controller(
        RunArgs{runId, QString(), total, invited},
        [&] {
            return std::make_unique<SignalrHostHub>(
                hub, [access] { return giveToken(access); }, &network);
        },
        nullptr);
    if (!waitFor([&] { return controller.state().phase == RunPhase::Lobby; }))
        return 2;
    QElapsedTimer joining;
    joining.start();
    waitFor([&] { return controller.state().lobby.joined >= invited; }, 120000);
    std::printf("class of %d: %d invited, %d joined in %lld ms\n", classSize, invited,
                controller.state().lobby.joined, joining.elapsed());

    bool allCounted = true;
    for (int i = 0; i < total; ++i) {
        QElapsedTimer clock;
        clock.start();
        controller.next();
        waitFor([&] {
            return controller.state().phase == RunPhase::Question && controller.state().question->index == i;
        });
        const qint64 shown = clock.elapsed();
        // The question closes by itself at its deadline; the last count goes out before it does.
        waitFor([&] { return controller.state().phase == RunPhase::Locked; });
        const qint64 locked = clock.elapsed();
        const int counted = int(backend.engine().run(runId)->answers.at(i).size());
        waitFor([&] { return controller.state().answered.count == counted; }, 5000);
        const int seen = controller.state().answered.count;
        controller.reveal();
        waitFor([&] { return controller.state().phase == RunPhase::Revealed; });
        const qint64 revealed = clock.elapsed();
        const auto [rss, peak] = memoryKiB();
        std::printf("question %d: shown after %lld ms, closed at %lld ms, revealed at %lld ms; "
                    "answers %d on the backend, %d on the panel; RSS %ld KiB (peak %ld)\n",
                    i + 1, shown, locked, revealed, counted, seen, rss, peak);
        allCounted = allCounted && counted == seen && counted > 0;
    }
    controller.finish();
    waitFor([&] { return controller.state().phase == RunPhase::Finished; });
    const auto [endRss, endPeak] = memoryKiB();
    std::printf("memory KiB: before the backend %ld, with the class %ld (+%ld), after the run %ld (+%ld), "
                "peak %ld\n",
                baseRss, worldRss, worldRss - baseRss, endRss, endRss - baseRss, endPeak);
    std::printf("%s\n", allCounted ? "every answer counted" : "ANSWERS MISSING");
    return allCounted ? 0 : 1;
}
