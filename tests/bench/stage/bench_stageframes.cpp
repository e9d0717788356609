// Frame times of the run screen at 1440x900 as a class sees it (the stage bar with the auto status, the
// cross-fade between views), hosting one run over a scripted live test hub: the lobby filling with 1,000 of
// 1,200 invited at 50 a second, the fade to the first question, the question counting down through its last
// five seconds while the answers come in, and the revealed question with 1,000 in who answered, held still and
// scrolled through. Every scene beside a bare window and an empty stage in the same window and run, for a run with the
// start-up heap layout and one without it; the memory of the lobby with 1,000 joined and 200 not is noted.
#include "framemeter.h"
#include "heapruns.h"
#include "referencescenes.h"
#include "runstagehost.h"

#include "core/localclock.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace qv;
using namespace qv::bench;

namespace {

constexpr int Invited = 1200;
constexpr int Joining = 1000;
constexpr int JoinEveryMs = 20;
constexpr int FadeMs = 400;

// 1,200 different names of the lengths a class has.
QStringList classNames()
{
    const QStringList first{"Aarav", "Priya", "Vihaan", "Ananya", "Arjun", "Diya", "Kabir", "Ishita", "Rohan",
                            "Meera", "Aditya", "Saanvi", "Krishna", "Zara", "Rahul", "Neha", "Siddharth",
                            "Kavya", "Dev", "Tanvi", "Mohammed", "Aisha", "Karthik", "Lakshmi", "Nikhil",
                            "Pooja", "Farhan", "Riya", "Harsh", "Sneha"};
    const QStringList last{"Sharma", "Patel", "Iyer", "Reddy", "Khan", "Singh", "Gupta", "Nair", "Das",
                           "Mukherjee", "Joshi", "Menon", "Chatterjee", "Kulkarni", "Bose", "Rao", "Verma",
                           "Fernandes", "Pillai", "Banerjee", "Mehta", "Qureshi", "Ghosh", "Desai", "Shetty",
                           "Kapoor", "Srinivasan", "Naidu", "Agarwal", "Thomas", "Saxena", "Hegde", "Pandey",
                           "Krishnamurthy", "Dutta", "Mishra", "Varghese", "Chopra", "Bhat", "Sethi"};
    QStringList out;
    for (int i = 0; out.size() < Invited; ++i)
        out.append(first.at(i % first.size()) + u' ' + last.at((i / first.size() + i) % last.size()));
    return out;
}

QJsonArray jsonList(const QStringList &names)
{
    QJsonArray out;
    for (const QString &name : names)
        out.append(name);
    return out;
}

QJsonObject lobbyPayload(const QStringList &names, int joined)
{
    return {{"invited", Invited},
            {"joined", joined},
            {"joinedNames", jsonList(names.mid(0, joined))},
            {"notJoinedNames", jsonList(names.mid(joined))}};
}

const QStringList optionTexts{"2", "9", "11", "15", "17", "21"};

QJsonObject questionPayload(qint64 deadline)
{
    QJsonArray options;
    for (const QString &text : optionTexts)
        options.append(QJsonObject{{"id", "o" + text}, {"text", text}});
    return {{"questionId", "q1"},
            {"index", 0},
            {"total", 10},
            {"text", "Which of these numbers are prime?"},
            {"type", "MULTI"},
            {"options", options},
            {"timeLimitMs", 20000},
            {"deadlineTs", deadline}};
}

QJsonObject revealPayload(const QStringList &names)
{
    QJsonArray answers;
    for (int i = 0; i < Joining; ++i) {
        const bool correct = i % 6 == 0 || i % 6 == 2 || i % 6 == 4;
        QJsonArray chose;
        if (i % 10 != 9)
            chose.append("o" + optionTexts.at(i % 6));
        answers.append(QJsonObject{{"name", names.at(i)},
                                   {"optionIds", chose},
                                   {"correct", correct && i % 10 != 9},
                                   {"points", correct && i % 10 != 9 ? 100 + i % 50 : 0}});
    }
    return {{"questionId", "q1"},
            {"correctOptionIds", QJsonArray{"o2", "o11", "o17"}},
            {"correctCount", 450},
            {"wrongCount", 450},
            {"noAnswerCount", 100},
            {"answers", answers}};
}

QJsonObject autoPayload(const char *next, qint64 at)
{
    return {{"paused", false}, {"next", next}, {"nextAt", at}};
}

// Resident and peak resident memory of this process, in MiB.
std::pair<double, double> memoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const double kib = line.mid(6).trimmed().split(' ').constFirst().toDouble();
            if (line.startsWith("VmRSS:"))
                rss = kib / 1024;
            else if (line.startsWith("VmHWM:"))
                peak = kib / 1024;
        }
    }
    return {rss, peak};
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status =
            HeapRuns::startOrCompare(argv, "run screen frame times at 1440x900, a class of 1,000 of 1,200");
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 2, 20) : 5;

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
    const auto [baseRss, basePeak] = memoryMb();

    RunStageHost host(&view);
    const QStringList names = classNames();
    QJsonObject snapshot{{"status", "lobby"},
                         {"total", 10},
                         {"lobby", lobbyPayload(names, 0)},
                         {"auto", autoPayload("start", LocalClock::nowMs() + 10 * 60 * 1000)}};
    if (!host.open(snapshot, QStringLiteral("lobby.view")))
        return 1;

    int joined = 0;
    rows.append({"lobby, 1,000 of 1,200 joining at 50/s", meter.measure(Joining * JoinEveryMs, [&](qint64 elapsed) {
                     const int now = std::min<int>(Joining, int(elapsed / JoinEveryMs));
                     if (now == joined)
                         return;
                     joined = now;
                     host.send(QStringLiteral("lobby"), lobbyPayload(names, joined));
                 })});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    // Every name in, as the lobby held it at its fullest.
    host.send(QStringLiteral("lobby"), lobbyPayload(names, Joining));
    QTest::qWait(500);
    const auto [lobbyRss, lobbyPeak] = memoryMb();
    HeapRuns::note("memory, lobby with 1,000 joined and 200 not",
                   QStringLiteral("%1 MB resident, %2 MB peak (%3 MB resident before the program started)")
                       .arg(lobbyRss, 0, 'f', 1)
                       .arg(lobbyPeak, 0, 'f', 1)
                       .arg(baseRss, 0, 'f', 1));
    Q_UNUSED(basePeak);

    // The first question: the lobby fades out as it fades in; it then counts down from seven seconds.
    const qint64 deadline = LocalClock::nowMs() + FadeMs + 300 + 6500;
    host.send(QStringLiteral("question"), questionPayload(deadline));
    host.send(QStringLiteral("auto"), autoPayload("reveal", deadline + 3000));
    rows.append({"fade, lobby to question", meter.measure(FadeMs, {}, 0)});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    if (!host.waitShows(QStringLiteral("question.view")))
        return 1;

    QSet<QString> secondsShown;
    int answered = 0;
    const qint64 countdownFrom = LocalClock::nowMs();
    rows.append({"question, last 6 s of the countdown, 1,000 answering",
                 meter.measure(int(deadline - countdownFrom - 300), [&](qint64 elapsed) {
                     if (QQuickItem *timer = host.find(QStringLiteral("question.timer")))
                         secondsShown.insert(timer->property("text").toString());
                     const int now = std::min<int>(Joining, int(elapsed * Joining / (deadline - countdownFrom)));
                     if (now == answered)
                         return;
                     answered = now;
                     host.send(QStringLiteral("answered"), {{"count", answered}, {"of", Joining}});
                 })});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    for (const char *second : {"5", "4", "3", "2", "1"}) {
        if (!secondsShown.contains(QString::fromLatin1(second))) {
            // A countdown that never reached its last seconds would measure a ring that barely moves.
            std::fprintf(stderr, "the countdown never showed %s (it showed %s)\n", second,
                         qPrintable(QStringList(secondsShown.values()).join(u',')));
            return 1;
        }
    }

    host.send(QStringLiteral("locked"), {{"questionId", "q1"}});
    host.send(QStringLiteral("revealed"), revealPayload(names));
    host.send(QStringLiteral("auto"), autoPayload("next", LocalClock::nowMs() + 60000));
    if (!host.waitShows(QStringLiteral("whoAnswered.list")))
        return 1;
    QQuickItem *list = host.find(QStringLiteral("whoAnswered.list"));
    QTest::qWait(500);
    rows.append({"revealed, 1,000 in who answered", meter.measure(seconds * 1000)});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));
    rows.append({"revealed, 1,000 in who answered, scrolled", meter.measure(seconds * 1000, [&](qint64 elapsed) {
                     // Down the list and back, as a teacher looking through it would.
                     const qreal range =
                         std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
                     const qreal phase = std::fmod(double(elapsed) / 4000.0, 2.0);
                     list->setProperty("contentY", range * (phase < 1 ? phase : 2 - phase));
                 })});
    meter.saveShot(QString::fromUtf8(rows.constLast().name));

    meter.noteSetting();
    for (const MeasuredScene &row : rows)
        HeapRuns::report(row.name.constData(), row.figures);
    return 0;
}
