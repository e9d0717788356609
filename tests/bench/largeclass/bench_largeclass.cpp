// Hosts one whole run for a large simulated class with the run controller over loopback and prints, per
// question, how long it took from "ShowQuestion" to the question on the panel, to the last answer counted on
// the panel, to the deadline and to the reveal, and the process's memory (the demo backend runs in this
// process; the baseline is taken before the class exists). Every answer a simulated student sent is looked
// up, by student, in the reveal the run controller got. Exits 1 when one is missing, differs or is listed
// without having been sent, and 3 when a wait times out (it names the question).
#include "api/studentanswer.h"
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
#include <cstdlib>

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

[[noreturn]] void timedOut(const char *where, int question, const char *what)
{
    std::printf("timed out %s %d, waiting for %s\n", where, question, what);
    std::fflush(stdout);
    std::exit(3);
}

// One student's answer as "options" or "=number"; empty for none.
QString answerKey(const QStringList &optionIds, std::optional<double> numeric)
{
    if (numeric)
        return QStringLiteral("=") + QString::number(*numeric, 'g', 17);
    QStringList sorted = optionIds;
    sorted.sort();
    return sorted.join(u',');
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
        timedOut("before question", 1, "the lobby");
    // The class joins; a few students only once they are invited again, which the teacher does once the
    // first wave has come in.
    QElapsedTimer joining;
    joining.start();
    int firstWave = -1;
    while (firstWave != controller.state().lobby.joined && joining.elapsed() < 120000) {
        firstWave = controller.state().lobby.joined;
        QTest::qWait(2000);
    }
    const QString teacherId = backend.world().accountByEmail(QStringLiteral("teacher@demo.test"))->userId;
    const int invitedAgain = backend.engine().inviteAgain(teacherId, runId, &error);
    if (!waitFor([&] { return controller.state().lobby.joined >= invited; }, 120000))
        timedOut("before question", 1, "the class to join");
    std::printf("class of %d: %d invited, %d joined at first, %d invited again, all joined in %lld ms\n",
                classSize, invited, firstWave, invitedAgain, joining.elapsed());

    // What each student sent, by question and name (the reveal names its students); the first send counts.
    QList<QHash<QString, QString>> sent(total);
    QObject::connect(&backend.engine(), &demo::RunEngine::answerSent, &app,
                     [&](const QString &id, const QString &studentId, int index, const QStringList &optionIds,
                         std::optional<double> numeric) {
                         const QString name = backend.engine().run(runId)->names.value(studentId);
                         if (id == runId && index >= 0 && index < total && !sent[index].contains(name))
                             sent[index].insert(name, answerKey(optionIds, numeric));
                     });
    // When the panel's count of answers to the current question last went up.
    QElapsedTimer clock;
    int current = -1;
    qint64 lastCounted = -1;
    int countSeen = 0;
    QObject::connect(&controller, &RunController::stateChanged, &app, [&] {
        const RunState &state = controller.state();
        if (state.question && state.question->index == current && state.answered.count > countSeen) {
            countSeen = state.answered.count;
            lastCounted = clock.elapsed();
        }
    });

    int missing = 0;
    int differing = 0;
    int unsent = 0;
    int silent = 0; // questions nobody answered, which show nothing of the counting
    for (int i = 0; i < total; ++i) {
        const int number = i + 1;
        clock.start();
        current = i;
        lastCounted = -1;
        countSeen = 0;
        controller.next();
        if (!waitFor([&] {
                return controller.state().phase == RunPhase::Question && controller.state().question &&
                       controller.state().question->index == i;
            }))
            timedOut("at question", number, "it to show");
        const qint64 shown = clock.elapsed();
        // The question closes by itself at its deadline.
        if (!waitFor([&] { return controller.state().phase == RunPhase::Locked; }))
            timedOut("at question", number, "its deadline");
        const qint64 locked = clock.elapsed();
        controller.reveal();
        if (!waitFor(
                [&] { return controller.state().phase == RunPhase::Revealed && controller.state().reveal; }))
            timedOut("at question", number, "the reveal");
        const qint64 revealed = clock.elapsed();

        // Each student who sent an answer is listed with it; anyone else listed is listed without one.
        QHash<QString, QString> listed;
        for (const StudentAnswer &a : controller.state().reveal->answers)
            listed.insert(a.name, answerKey(a.optionIds, a.numeric));
        int lost = 0;
        int wrong = 0;
        int extra = 0;
        for (auto it = sent[i].cbegin(); it != sent[i].cend(); ++it) {
            if (!listed.contains(it.key()) || listed.value(it.key()).isEmpty())
                ++lost;
            else if (listed.value(it.key()) != it.value())
                ++wrong;
        }
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            if (!it.value().isEmpty() && !sent[i].contains(it.key()))
                ++extra;
        }
        const auto [rss, peak] = memoryKiB();
        std::printf(
            "question %d: shown after %lld ms, last answer counted at %lld ms, closed at %lld ms, "
            "revealed at %lld ms; %d students sent an answer, the reveal lists %d of them (%d missing, "
            "%d different, %d listed unsent); RSS %ld KiB (peak %ld)\n",
            number, shown, lastCounted, locked, revealed, int(sent[i].size()),
            int(sent[i].size()) - lost - wrong, lost, wrong, extra, rss, peak);
        missing += lost;
        differing += wrong;
        unsent += extra;
        silent += sent[i].isEmpty() ? 1 : 0;
    }
    controller.finish();
    if (!waitFor([&] { return controller.state().phase == RunPhase::Finished; }))
        timedOut("after question", total, "the results");
    const auto [endRss, endPeak] = memoryKiB();
    std::printf("memory KiB: before the backend %ld, with the class %ld (+%ld), after the run %ld (+%ld), "
                "peak %ld\n",
                baseRss, worldRss, worldRss - baseRss, endRss, endRss - baseRss, endPeak);
    const bool allCounted = missing == 0 && differing == 0 && unsent == 0 && silent == 0;
    std::printf("%s\n", allCounted ? "every answer sent is in the reveal"
                        : silent   ? "A QUESTION NOBODY ANSWERED"
                                   : "ANSWERS MISSING, DIFFERENT OR LISTED UNSENT");
    return allCounted ? 0 : 1;
}
