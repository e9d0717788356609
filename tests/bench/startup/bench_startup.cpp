// Start to first frame, minor page faults and peak memory of the program beside a minimal Qt Quick window,
// each started afresh several times in turn in the same run: signed out, and signed in while its backend
// refuses or never answers; each of the program's cases also with its start-up heap layout switched off
// (QV_STARTUP_HEAP=off). Times are taken from spawn to the "first frame" line; faults and peak memory are the
// child's own, over its whole run.
// Needs a display and an unlocked keyring on a session bus: use run-startup-bench next to this file.
#include "core/appconfig.h"
#include "core/platform/platform.h"
#include "auth/authsession.h"
#include "plugins/qtkeychainstorage.h"
#include "store/keyvaluestore.h"
#include "store/securekeyvaluestore.h"
#include "support/testjwt.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// What the keychain item holds when the program starts: nothing, a token good for another hour, or
// one that ran out an hour ago.
enum class StoredSession { None, Valid, Expired };
// Refusing leaves the backend ports unheld, so connections fail at once; Silent puts a
// SilentListener on each of them for the length of the run.
enum class Backend { Refusing, Silent };

// One row of the result table: which program to start and the state of the machine it starts in.
struct Case {
    std::string name;
    std::string program;
    StoredSession session;
    Backend backend;
    bool heapOff = false; // started with QV_STARTUP_HEAP=off
};

// The outcome of one start. A failure and a first frame can both be set, as when the program draws
// and then exits with a non-zero status.
struct Run {
    std::optional<double> firstFrameMs;
    double peakMb = 0;
    long minorFaults = 0;
    QString failure;
    QStringList output;
    int connections = 0;
};

struct Options {
    int rounds = 10;
    // Handed to the child through QV_EXIT_AFTER_FIRST_FRAME.
    int settleMs = 0;
    int timeoutMs = 30000;
    bool showOutput = false;
    std::string before;
};

// A loopback port that takes connections and never answers: the kernel completes the handshakes, nobody
// reads.
class SilentListener {
public:
    explicit SilentListener(quint16 port)
    {
        // Non-blocking, so that takeConnections() ends when the queue is empty instead of waiting
        // for another client; close-on-exec, so that the started program does not inherit the
        // port.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // The same ports are bound again round after round, and connections left over from an
        // earlier run could otherwise make the bind fail.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 128) != 0) {
            // Taken before the close, which may overwrite errno.
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it twice.
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    bool listening() const { return m_fd >= 0; }
    // Takes the connections waiting in the queue and returns how many there were.
    int takeConnections()
    {
        // The handshakes were completed by the kernel, so connections made during a run can still
        // be counted here after the client has exited.
        int count = 0;
        int connection;
        while (m_fd >= 0 &&
               (connection = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
            ::close(connection);
            ++count;
        }
        return count;
    }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// The loopback ports of the configured services; empty with the reason when one is elsewhere.
std::vector<quint16> loopbackPorts(const qv::AppConfig &config, QString *reason)
{
    std::vector<quint16> ports;
    for (const QString &base : {config.apiBase(), config.authBase()}) {
        const QUrl url(base);
        if (url.host() != QLatin1String("127.0.0.1") && url.host() != QLatin1String("localhost")) {
            *reason = QStringLiteral("%1 is not on this machine's loopback").arg(base);
            return {};
        }
        const auto port = quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
        // When both services share a port it is kept once, since a second listener on it could not
        // bind.
        if (std::find(ports.begin(), ports.end(), port) == ports.end())
            ports.push_back(port);
    }
    return ports;
}

QString sessionText(const QDateTime &expiresAt)
{
    // The expiry goes into the token's own claim as well as into the session below, so the two
    // agree.
    const QJsonObject claims{
        {QStringLiteral("sub"), QStringLiteral("bench-teacher")},
        {QStringLiteral("email"), QStringLiteral("bench.teacher@example.com")},
        {QStringLiteral("name"), QStringLiteral("Bench Teacher")},
        {QStringLiteral("company_id"), QStringLiteral("bench-company")},
        {QStringLiteral("permissions"), QJsonArray{QStringLiteral("TTSM")}},
        {QStringLiteral("exp"), expiresAt.toSecsSinceEpoch()},
    };
    const qv::AuthSession session =
        qv::AuthSession::fromTokens(qv::test::makeJwt(claims), QStringLiteral("bench-refresh"), expiresAt);
    return QString::fromUtf8(session.toJsonText());
}

// Puts the session in the program's keychain item (or removes it) and reads it back.
QCoro::Task<bool> storeSession(std::optional<QString> text)
{
    qv::SecureKeyValueStore store;
    co_await store.write(qv::KeyValueStore::sessionKey(), text);
    const std::optional<QString> kept = co_await store.read(qv::KeyValueStore::sessionKey());
    // Comparing the optionals covers both uses: a written text must come back unchanged, and after
    // a removal nothing may come back.
    co_return kept == text;
}

// Blocks until the keychain has answered; false means that the item does not hold what was asked
// for.
bool prepareSession(StoredSession session)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<QString> text;
    if (session == StoredSession::Valid)
        text = sessionText(now.addSecs(3600));
    else if (session == StoredSession::Expired)
        text = sessionText(now.addSecs(-3600));
    return QCoro::waitFor(storeSession(text));
}

// Copies this process's environment without the two variables the bench controls, then adds its
// own values. A setting left in the shell would otherwise reach every child and make the heap-on
// and heap-off cases alike. With the heap on, its variable is absent altogether.
std::vector<std::string> childEnvironment(int settleMs, bool heapOff)
{
    const std::string exitMarker = "QV_EXIT_AFTER_FIRST_FRAME=";
    const std::string heapMarker = "QV_STARTUP_HEAP=";
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (std::strncmp(*e, exitMarker.c_str(), exitMarker.size()) != 0 &&
            std::strncmp(*e, heapMarker.c_str(), heapMarker.size()) != 0)
            env.emplace_back(*e);
    }
    env.push_back(exitMarker + std::to_string(settleMs));
    if (heapOff)
        env.push_back(heapMarker + "off");
    return env;
}

// Spawns the program with both output streams on one pipe, reads that pipe line by line while
// watching for "first frame", then reaps the child and takes its resource use from wait4. Problems
// come back in the run's failure text.
Run startOnce(const char *program, bool heapOff, const Options &options)
{
    Run run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.failure = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps its two output
    // streams while the original pipe ends vanish on exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<std::string> env = childEnvironment(options.settleMs, heapOff);
    // Holds pointers into the strings of env, which must stay unchanged until the spawn;
    // posix_spawn expects a null pointer at the end.
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char *argv[] = {path.data(), nullptr};

    // Taken before the spawn, so that creating the process counts towards the first frame.
    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    // The parent's own write end is closed right after this: while it stayed open, the read loop
    // would never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ::close(fds[0]);
        run.failure = QStringLiteral("spawn: %1").arg(QString::fromLocal8Bit(std::strerror(spawned)));
        return run;
    }

    const Clock::time_point deadline = started + std::chrono::milliseconds(options.timeoutMs);
    QByteArray pending;
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, int(left)) < 0 && errno != EINTR)
            break;
        char chunk[4096];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        // End of output: every write end of the pipe is closed, normally because the child has
        // exited.
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            break;
        }
        // Taken once per read and before the parsing, so that the time spent splitting lines is
        // not added to the frame time.
        const Clock::time_point readAt = Clock::now();
        pending.append(chunk, n);
        qsizetype end;
        // A line may arrive in pieces, such as "first fr" and then "ame\n"; the unfinished part
        // stays in pending until its newline comes.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            // The first match sets the time; a repeat of the line is kept as ordinary output.
            if (!run.firstFrameMs && line == QLatin1String("first frame"))
                run.firstFrameMs = std::chrono::duration<double, std::milli>(readAt - started).count();
            else
                run.output << line;
        }
    }
    ::close(fds[0]);

    int status = 0;
    rusage usage{};
    // wait4 reports the use of this one child, where RUSAGE_CHILDREN would add up all the runs so
    // far. A signal can interrupt the wait, hence the retry.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Linux gives ru_maxrss in KiB, so 204800 becomes 200 MB.
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.minorFaults = usage.ru_minflt;
    // The timeout is asked about first, because its SIGKILL would otherwise be reported as the
    // program ending by signal 9. The exit status is read only once a signal has been ruled out.
    if (timedOut)
        run.failure = QStringLiteral("no first frame within %1 ms").arg(options.timeoutMs);
    else if (WIFSIGNALED(status))
        run.failure = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    else if (!run.firstFrameMs)
        run.failure = QStringLiteral("exited with %1 before its first frame").arg(WEXITSTATUS(status));
    else if (WEXITSTATUS(status) != 0)
        run.failure = QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    return run;
}

// Sorts its own copy, so the caller's order stays. Needs at least one value: {3, 1, 2} gives 2,
// and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The measured rounds of one case. The four lists grow together, one entry for each run that
// reached a first frame, so they have equal lengths; lastOutput is that of the latest round,
// failed or not.
struct Summary {
    std::vector<double> ms;
    std::vector<double> mb;
    std::vector<double> faults;
    std::vector<double> connections;
    int failures = 0;
    QString lastFailure;
    QStringList lastOutput;
};

// Gives nothing for an unknown option, a missing or negative number, or a --before program that
// cannot be executed; main then prints the usage and exits with 2.
std::optional<Options> parseOptions(const QStringList &args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Consumes the following argument by moving i on, so the loop does not take the number for
        // an option.
        const auto number = [&](int *target) {
            bool ok = false;
            if (i + 1 < args.size())
                *target = args.at(++i).toInt(&ok);
            return ok && *target >= 0;
        };
        if (a == QLatin1String("--show-output"))
            options.showOutput = true;
        else if (a == QLatin1String("--before") && i + 1 < args.size())
            options.before = args.at(++i).toStdString();
        else if (!((a == QLatin1String("--rounds") && number(&options.rounds)) ||
                   (a == QLatin1String("--settle-ms") && number(&options.settleMs)) ||
                   (a == QLatin1String("--timeout-ms") && number(&options.timeoutMs))))
            return std::nullopt;
    }
    // At least one measured round is needed, because round 0 is thrown away.
    if (options.rounds < 1 || (!options.before.empty() && ::access(options.before.c_str(), X_OK) != 0))
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> parsed = parseOptions(QCoreApplication::arguments());
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: %s [--rounds N] [--settle-ms MS] [--timeout-ms MS] [--show-output]\n"
                     "          [--before PROGRAM]\n"
                     "  --rounds      measured starts of each case, after one warm-up start (10)\n"
                     "  --settle-ms   how long each program runs on after its first frame (0); peak\n"
                     "                memory covers that time too\n"
                     "  --before      an earlier build of the program, started in the same rounds in\n"
                     "                each of the program's cases: before and after from one run\n",
                     argv[0]);
        return 2;
    }
    const Options options = *parsed;
    // Has to precede the first prepareSession(), which goes through the secure store.
    qv::Platform::registerSecureStorage(std::make_unique<qv::host::QtKeychainStorage>());

    // Tries both a write and a removal before any time is spent on measuring, and leaves the item
    // empty.
    if (!prepareSession(StoredSession::Valid) || !prepareSession(StoredSession::None)) {
        std::fprintf(stderr,
                     "The keychain does not keep the session item: run this under a session bus with an "
                     "unlocked keyring (run-startup-bench does that).\n");
        return 1;
    }

    const qv::AppConfig config = qv::AppConfig::fromBuild();
    QString elsewhere;
    std::vector<quint16> ports = loopbackPorts(config, &elsewhere);
    // Each probe is closed again at the end of its turn, so the ports are free for the refusing
    // cases. A port that cannot be held means neither refusal nor silence could be staged on it.
    for (const quint16 port : ports) {
        SilentListener probe(port);
        if (!probe.listening()) {
            elsewhere = QStringLiteral("127.0.0.1:%1 cannot be held (%2); is a backend running there?")
                            .arg(port)
                            .arg(probe.error());
            // An empty list is what skips the signed-in cases below. The loop must end right here,
            // since clearing invalidates its iterators.
            ports.clear();
            break;
        }
    }

    // The positions matter later: index 0 is the yardstick for all ratios, and index 1 is the
    // signed-out program that the signed-in cases are compared with.
    std::vector<Case> cases{
        {"minimal Qt Quick window", QV_BENCH_MINIMAL, StoredSession::None, Backend::Refusing},
        {"program, signed out", QV_BENCH_PROGRAM, StoredSession::None, Backend::Refusing},
    };
    if (ports.empty()) {
        std::printf("Signed-in cases skipped: %s\n", qPrintable(elsewhere));
    } else {
        cases.push_back({"program, signed in, backend refuses", QV_BENCH_PROGRAM, StoredSession::Valid,
                         Backend::Refusing});
        cases.push_back(
            {"program, signed in, backend silent", QV_BENCH_PROGRAM, StoredSession::Valid, Backend::Silent});
        cases.push_back({"program, token expired, backend silent", QV_BENCH_PROGRAM, StoredSession::Expired,
                         Backend::Silent});
    }
    // Fixed before anything is appended, so the loops below copy just the base cases. With all 5
    // of them, the heap-off copies take indices 5 to 8 and the earlier build's 9 to 12.
    const size_t programCases = cases.size();
    for (size_t i = 1; i < programCases; ++i) {
        // A copy, not a reference: push_back may move the elements of the list it is taken from.
        Case off = cases[i];
        off.name += ", heap off";
        off.heapOff = true;
        cases.push_back(off);
    }
    if (!options.before.empty()) {
        for (size_t i = 1; i < programCases; ++i) {
            Case earlier = cases[i];
            earlier.name = "before: " + earlier.name;
            earlier.program = options.before;
            cases.push_back(earlier);
        }
    }

    const QByteArray display =
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb " + qgetenv("DISPLAY") : qgetenv("QT_QPA_PLATFORM");
    std::printf("Platform: %s; backend %s, auth %s; %d rounds after one warm-up, settle %d ms\n",
                display.constData(), qPrintable(config.apiBase()), qPrintable(config.authBase()),
                options.rounds, options.settleMs);
    std::fflush(stdout);

    std::vector<Summary> summaries(cases.size());
    // Round 0 is the warm-up, so the default of 10 rounds starts each case 11 times. Going through
    // all cases within a round spreads any drift of the machine over them evenly.
    for (int round = 0; round <= options.rounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            // All cases share one keychain item, so it is set anew before each start.
            if (!prepareSession(c.session)) {
                std::fprintf(stderr, "The keychain stopped keeping the session item.\n");
                return 1;
            }
            // The listeners must be up before the program starts and stay until it has exited;
            // their connections are counted after that.
            std::vector<std::unique_ptr<SilentListener>> silent;
            if (c.backend == Backend::Silent) {
                for (const quint16 port : ports)
                    silent.push_back(std::make_unique<SilentListener>(port));
            }
            Run run = startOnce(c.program.c_str(), c.heapOff, options);
            for (const auto &listener : silent)
                run.connections += listener->takeConnections();
            // Frees the ports before the next case, which may need them to refuse.
            silent.clear();
            if (round == 0)
                continue;
            Summary &s = summaries[i];
            s.lastOutput = run.output;
            if (!run.failure.isEmpty()) {
                ++s.failures;
                s.lastFailure = run.failure;
            }
            // A run that failed after its first frame still adds its figures and is counted as a
            // failure too.
            if (run.firstFrameMs) {
                s.ms.push_back(*run.firstFrameMs);
                s.mb.push_back(run.peakMb);
                s.faults.push_back(double(run.minorFaults));
                s.connections.push_back(run.connections);
            }
        }
    }
    // Leaves no made-up session behind in the keychain.
    prepareSession(StoredSession::None);

    std::printf("\n%-50s %5s %24s %13s %12s\n", "case", "runs", "first frame ms (min-max)", "minor faults",
                "peak RSS MB");
    struct Medians {
        double ms;
        double mb;
        double faults;
    };
    // Runs parallel to cases; a case without a single first frame gets an empty entry, which the
    // comparisons below pass over.
    std::vector<std::optional<Medians>> medians;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Summary &s = summaries[i];
        if (s.ms.empty()) {
            medians.emplace_back();
            std::printf("%-50s %5d %24s %13s %12s\n", cases[i].name.c_str(), 0, "no first frame", "-", "-");
        } else {
            medians.emplace_back(Medians{median(s.ms), median(s.mb), median(s.faults)});
            const QString range = QStringLiteral("%1 (%2-%3)")
                                      .arg(medians.back()->ms, 0, 'f', 0)
                                      .arg(*std::min_element(s.ms.begin(), s.ms.end()), 0, 'f', 0)
                                      .arg(*std::max_element(s.ms.begin(), s.ms.end()), 0, 'f', 0);
            std::printf("%-50s %5zu %24s %13.0f %12.1f\n", cases[i].name.c_str(), s.ms.size(),
                        qPrintable(range), medians.back()->faults, medians.back()->mb);
        }
        if (cases[i].backend == Backend::Silent && !s.connections.empty())
            std::printf("    connections to the silent backend per run: %.0f (median)\n",
                        median(s.connections));
        if (s.failures > 0)
            std::printf("    %d failed runs; last: %s\n", s.failures, qPrintable(s.lastFailure));
        if (options.showOutput || s.failures > 0) {
            for (const QString &line : s.lastOutput)
                std::printf("    | %s\n", qPrintable(line));
        }
    }

    std::printf("\nMedians against the minimal window (time, memory):\n");
    for (size_t i = 1; i < cases.size(); ++i) {
        // Ratios to the minimal window: 300 ms against its 200 ms prints as x1.50.
        if (medians[0] && medians[i]) {
            std::printf("  %-48s x%.2f  x%.2f\n", cases[i].name.c_str(), medians[i]->ms / medians[0]->ms,
                        medians[i]->mb / medians[0]->mb);
        }
    }
    // More than two base cases means that the signed-in ones were added.
    if (programCases > 2 && medians[1]) {
        std::printf("Signed in against signed out (time):\n");
        for (size_t i = 2; i < programCases; ++i) {
            if (medians[i])
                std::printf("  %-48s x%.2f\n", cases[i].name.c_str(), medians[i]->ms / medians[1]->ms);
        }
    }
    std::printf("Start-up heap off against on (time, minor faults, memory):\n");
    for (size_t i = 1; i < programCases; ++i) {
        // The heap-off copies follow the base cases in the same order, without the minimal window:
        // with 5 base cases, case 1 pairs with 5 and case 4 with 8.
        const size_t off = programCases + i - 1;
        // The fault count is a divisor here, so a median of zero skips the line.
        if (medians[i] && medians[off] && medians[i]->faults > 0) {
            std::printf("  %-48s x%.2f  x%.2f  x%.2f\n", cases[i].name.c_str(),
                        medians[off]->ms / medians[i]->ms, medians[off]->faults / medians[i]->faults,
                        medians[off]->mb / medians[i]->mb);
        }
    }
    // One failed measured run in any case is enough for exit status 1, even though the table is
    // printed in full.
    int failures = 0;
    for (const Summary &s : summaries)
        failures += s.failures;
    qv::Platform::reset();
    return failures == 0 ? 0 : 1;
}
