// Frame times of the run stage at 1440x900, measured from frameSwapped while every frame asks for the next:
// an empty stage, a lobby filling with 1,000 names at 50 a second, a question counting down, and a revealed
// question with 1,000 answers in who answered. Prints p50 / p95 / p99 per scene and the ratio to the empty
// stage, for a run with the start-up heap layout and one without it.
#include "api/livequestion.h"
#include "api/revealinfo.h"
#include "heapruns.h"
#include "live/runstate.h"
#include "core/serverclock.h"
#include "ui/theme.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace qv;

namespace {

using Figures = qv::bench::SceneFigures;

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
    return values.at(at);
}

const char *stageQml = R"(
import QtQuick
import Quorvant
Stage {
    id: root
    property string scene
    property var runState
    width: 1440
    height: 900
    Loader {
        id: body
        anchors.fill: parent
        anchors.margins: 28
        anchors.topMargin: 80
        source: root.scene === "lobby" ? "qrc:/Quorvant/features/run/LobbyView.qml"
              : root.scene === "question" ? "qrc:/Quorvant/features/run/QuestionView.qml" : ""
        onLoaded: item.runState = Qt.binding(function () { return root.runState })
    }
}
)";

QStringList names(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("Student %1").arg(i + 1, 4, 10, QLatin1Char('0')));
    return out;
}

LiveQuestion question(qint64 deadline)
{
    LiveQuestion q;
    q.id = "q1";
    q.index = 1;
    q.total = 10;
    q.text = "Which of these numbers are prime?";
    q.type = QuestionType::Multi;
    q.timeLimitMs = 20000;
    q.deadlineTs = deadline;
    for (const char *text : {"2", "9", "11", "15", "17", "21"})
        q.options.append(LiveOption{QStringLiteral("o") + text, text});
    return q;
}

RunState baseState(RunPhase phase)
{
    RunState s = RunState::initial("bench", "Bench", 10, 1000);
    s.phase = phase;
    s.lobby.invited = 1000;
    return s;
}

// Measures frames for the duration while step() runs before each frame.
Figures measure(QQuickView &view, int ms, const std::function<void(qint64 elapsedMs)> &step)
{
    QList<double> intervals;
    QElapsedTimer clock;
    QElapsedTimer frame;
    clock.start();
    frame.start();
    bool first = true;
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (!first)
            intervals.append(double(frame.nsecsElapsed()) / 1e6);
        first = false;
        frame.restart();
        step(clock.elapsed());
        view.update();
    });
    view.update();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return {percentile(intervals, 0.50), percentile(intervals, 0.95), percentile(intervals, 0.99),
            int(intervals.size())};
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = qv::bench::HeapRuns::startOrCompare(argv, "stage frame times at 1440x900");
        status >= 0)
        return status;
    QGuiApplication app(argc, argv);
    Theme::loadFonts();
    Theme::buildTheme();
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1440, 900);
    // The App's module lives in its resources.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData(stageQml, QUrl(QStringLiteral("qrc:/bench/StageBench.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.show();
    const auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settle();

    struct Row {
        const char *name;
        Figures figures;
    };
    QList<Row> rows;

    rows.append({"empty stage", measure(view, seconds * 1000, [](qint64) {})});

    // 1,000 names arriving at 50 a second: 20 seconds.
    const QStringList all = names(1000);
    root->setProperty("scene", "lobby");
    root->setProperty("runState", QVariant::fromValue(baseState(RunPhase::Lobby)));
    settle();
    rows.append({"lobby, 1,000 joining at 50/s", measure(view, 20000, [&](qint64 elapsed) {
                     const int joined = std::min<int>(1000, int(elapsed / 20));
                     RunState s = baseState(RunPhase::Lobby);
                     if (root->property("runState").value<RunState>().lobby.joined == joined)
                         return;
                     s.lobby.joined = joined;
                     s.lobby.joinedNames = all.mid(0, joined);
                     s.lobby.notJoinedNames = all.mid(joined, 40);
                     root->setProperty("runState", QVariant::fromValue(s));
                 })});

    RunState counting = baseState(RunPhase::Question);
    counting.question = question(ServerClock::nowMs() + 60000);
    counting.lobby.joined = 1000;
    root->setProperty("scene", "question");
    root->setProperty("runState", QVariant::fromValue(counting));
    settle();
    rows.append({"question counting down", measure(view, seconds * 1000, [&](qint64 elapsed) {
                     RunState s = counting;
                     s.answered = AnsweredCount{std::min<int>(1000, int(elapsed / 5)), 1000};
                     if (s.answered != root->property("runState").value<RunState>().answered)
                         root->setProperty("runState", QVariant::fromValue(s));
                 })});

    RunState revealed = counting;
    revealed.phase = RunPhase::Revealed;
    RevealInfo reveal;
    reveal.questionId = "q1";
    reveal.correctOptionIds = {"o2", "o11", "o17"};
    for (int i = 0; i < 1000; ++i) {
        StudentAnswer a;
        a.name = all.at(i);
        if (i % 10 != 9)
            a.optionIds = {revealed.question->options.at(i % 6).id};
        a.correct = i % 6 == 0 || i % 6 == 2 || i % 6 == 4;
        a.points = a.correct ? 100 + i % 50 : 0;
        reveal.answers.append(a);
    }
    reveal.correctCount = 450;
    reveal.wrongCount = 450;
    reveal.noAnswerCount = 100;
    revealed.reveal = reveal;
    root->setProperty("runState", QVariant::fromValue(revealed));
    settle();
    QQuickItem *list = root->findChild<QQuickItem *>(QStringLiteral("whoAnswered.list"));
    if (!list) {
        // Measuring a stage without its panel would give figures for nothing.
        fprintf(stderr, "who answered did not show\n");
        return 1;
    }
    rows.append({"revealed, 1,000 in who answered", measure(view, seconds * 1000, [&](qint64 elapsed) {
                     // Scrolls the list down and up, as a teacher looking through it would.
                     if (!list)
                         return;
                     const qreal range =
                         std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
                     const qreal phase = std::fmod(double(elapsed) / 4000.0, 2.0);
                     list->setProperty("contentY", range * (phase < 1 ? phase : 2 - phase));
                 })});

    for (const Row &row : rows)
        qv::bench::HeapRuns::report(row.name, row.figures);
    return 0;
}
