/*
 * Compares a bench with and without the start-up heap by running its own executable twice, one run
 * after the other. The first process calls measure() for each run, which starts a child marked
 * through its environment and reads the child's standard output from a pipe. In the child,
 * startOrCompare() returns -1 and the bench goes on, sending its results through note() and
 * report() as tab-separated lines. measure() parses those lines into a Run, so the writers and the
 * parser have to agree on field order and count.
 */
#include "heapruns.h"

#include "startupheap.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace qv::bench {

namespace {

// Set in the measuring processes' environment, so they measure instead of starting runs of their own.
constexpr char RunMarker[] = "QV_BENCH_HEAP_RUN=";
constexpr char HeapMarker[] = "QV_STARTUP_HEAP=";
// The program's reserve (host/main.cpp).
constexpr std::size_t Reserve = std::size_t(16) << 20;

struct Scene {
    QByteArray name;
    SceneFigures figures;
};

// An empty failure means the run succeeded; startOrCompare() checks it before it uses the figures.
struct Run {
    QList<Scene> scenes;
    QList<std::pair<QByteArray, QByteArray>> notes;
    double peakMb = 0;
    long minorFaults = 0;
    QByteArray failure;
};

bool startsWith(const char *entry, const char *marker)
{
    return std::strncmp(entry, marker, std::strlen(marker)) == 0;
}

Run measure(char *argv[], bool heapOff)
{
    Run run;
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        // Inherited markers are dropped, or an exported QV_STARTUP_HEAP=off would switch the heap
        // off in the "on" run too.
        if (!startsWith(*e, RunMarker) && !startsWith(*e, HeapMarker))
            env.emplace_back(*e);
    }
    env.push_back(std::string(RunMarker) + "1");
    if (heapOff)
        env.push_back(std::string(HeapMarker) + "off");
    // Pointers are taken once env is complete: a later push_back could move the strings and leave
    // these dangling.
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.failure = QByteArray("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output doesn't inherit O_CLOEXEC, so it survives the exec while
    // both original pipe ends close in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = 0;
    // /proc/self/exe is this same binary whatever argv[0] or the working directory is. posix_spawn
    // returns its error number instead of setting errno.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        run.failure = QByteArray("spawn: ") + std::strerror(spawned);
        return run;
    }
    QByteArray output;
    char chunk[4096];
    // Reads until end of file, which can't come while this process still holds the write end,
    // hence the close above. Draining the pipe before wait4() matters too: a child blocked on a
    // full pipe would never exit.
    for (;;) {
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n > 0)
            output.append(chunk, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200.
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.minorFaults = usage.ru_minflt;

    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The fields are the tag, name, frames, p50, p95, p99 and CPU time. Frames come third in
        // the line but fourth in SceneFigures, hence fields[2] after fields[5].
        if (fields.size() == 7 && fields[0] == "scene") {
            run.scenes.append({fields[1],
                               {fields[3].toDouble(), fields[4].toDouble(), fields[5].toDouble(), fields[2].toInt(),
                                fields[6].toDouble()}});
        } else if (fields.size() == 3 && fields[0] == "note") {
            run.notes.append({fields[1], fields[2]});
        } else if (!line.isEmpty()) {
            std::printf("    | %s\n", line.constData());
        }
    }
    if (WIFSIGNALED(status))
        run.failure = "ended by signal " + QByteArray::number(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        run.failure = "exited with " + QByteArray::number(WEXITSTATUS(status));
    return run;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

// The p95 of the named scene, or of the first scene when the run has none of that name.
double referenceP95(const Run &run, const char *name)
{
    for (const Scene &scene : run.scenes) {
        if (scene.name == name)
            return scene.figures.p95;
    }
    // Needs at least one scene; startOrCompare() returns early when there are none.
    return run.scenes.first().figures.p95;
}

} // namespace

int HeapRuns::startOrCompare(char *argv[], const char *title)
{
    if (std::getenv("QV_BENCH_HEAP_RUN")) {
        qv::host::StartupHeap::prepareUnlessSwitchedOff(Reserve);
        return -1;
    }
    std::printf("%s: the start-up heap on, then off (QV_STARTUP_HEAP=off), each in a fresh process\n", title);
    std::fflush(stdout);
    const Run on = measure(argv, false);
    const Run off = measure(argv, true);
    for (const auto &[name, run] : {std::pair{"on", &on}, std::pair{"off", &off}}) {
        if (!run->failure.isEmpty()) {
            std::printf("The run with the heap %s failed: %s\n", name, run->failure.constData());
            return 1;
        }
    }
    // The table pairs the runs' scenes by index, so both lists must have the same length.
    if (on.scenes.size() != off.scenes.size() || on.scenes.isEmpty()) {
        std::printf("The two runs measured different scenes\n");
        return 1;
    }

    for (const auto &[name, run] : {std::pair{"on", &on}, std::pair{"off", &off}}) {
        for (const auto &[key, value] : run->notes)
            std::printf("%s (heap %s): %s\n", key.constData(), name, value.constData());
    }
    std::printf("\n| Scene | heap | frames | p50 ms | p95 ms | p99 ms | p95 / empty stage | p95 / bare window "
                "| p95 off / on | CPU ms / frame |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n");
    for (qsizetype i = 0; i < on.scenes.size(); ++i) {
        for (const auto &[name, run] : {std::pair{"on", &on}, std::pair{"off", &off}}) {
            const SceneFigures &f = run->scenes.at(i).figures;
            // With a p95 of 10 ms on and 12 ms off this gives 1.20: above 1, the frames were
            // slower without the heap.
            const QByteArray change =
                run == &off ? QByteArray::number(ratio(f.p95, on.scenes.at(i).figures.p95), 'f', 2) : "";
            std::printf("| %s | %s | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %s | %.2f |\n",
                        on.scenes.at(i).name.constData(), name, f.frames, f.p50, f.p95, f.p99,
                        ratio(f.p95, referenceP95(*run, "empty stage")),
                        ratio(f.p95, referenceP95(*run, "bare window")), change.constData(), f.cpuMs);
        }
    }
    std::printf("\n| heap | peak RSS MB | minor page faults |\n|---|---|---|\n");
    std::printf("| on | %.1f | %ld |\n| off | %.1f | %ld |\n", on.peakMb, on.minorFaults, off.peakMb,
                off.minorFaults);
    return 0;
}

void HeapRuns::note(const char *key, const QString &value)
{
    // One line a note: tabs and line breaks would end its fields.
    QString flat = value;
    flat.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("note\t%s\t%s\n", key, flat.toUtf8().constData());
    std::fflush(stdout);
}

void HeapRuns::report(const char *scene, const SceneFigures &figures)
{
    std::printf("scene\t%s\t%d\t%.4f\t%.4f\t%.4f\t%.4f\n", scene, figures.frames, figures.p50, figures.p95,
                figures.p99, figures.cpuMs);
    // Output to a pipe is buffered in full, so without the flush a crash later in the run would
    // lose the figures.
    std::fflush(stdout);
}

} // namespace qv::bench
