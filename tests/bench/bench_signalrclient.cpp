// The hub client on loopback, per transport: invocation round trips (Echo awaited one after another;
// median and p95) and server-to-client messages per second (Flood(n) pushes n messages; the time from the
// call to the last message, median over batches). tests/bench/js/bench-signalr.cjs measures the same
// with the JavaScript client; tests/bench/run-signalr-bench runs both against one server and prints a table.
//
//   ./bench_signalrclient                 server on a thread of this process
//   ./bench_signalrclient --hub=<url>     an external server (bench_signalr_host)
#include "benchhub.h"
#include "httpserver.h"
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "signalrhub.h"
#include "support/signalrtaskwatch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qv::signalr::HubConnection;
using qv::signalr::HubConnectionBuilder;
using qv::signalr::TransportType;
using Clock = std::chrono::steady_clock;

// The warm-up calls run before the timed loop. Calls and Batches are fixed iteration counts, and
// Batch is the number of messages in one flood.
constexpr int WarmUpCalls = 100;
constexpr int Calls = 2000;
constexpr int Batch = 1000;
constexpr int Batches = 20;

// Runs the hub server on its own thread, so client and server do not share an event loop.
// Constructor and destructor block until their work there is done, so url() is ready once the
// object exists.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        // m_context only gives invokeMethod a target on that thread. The server objects are
        // created inside the lambda so that they belong to the thread whose loop serves them.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_http = new qv::HttpServer;
                m_http->listen();
                m_hub = new qv::SignalrHub(m_http, QStringLiteral("/hub"));
                qv::scriptBenchHub(*m_hub);
                m_url = m_http->baseUrl();
                m_url.setPath(QStringLiteral("/hub"));
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServerThread()
    {
        // Deleted on the thread they live on, the hub before the HTTP server it was given. Then
        // the loop ends and wait() returns before the QThread is destroyed, which must not happen
        // while it runs.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                delete m_hub;
                delete m_http;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    QUrl url() const { return m_url; }

private:
    QThread m_thread;
    QObject m_context;
    qv::HttpServer *m_http = nullptr;
    qv::SignalrHub *m_hub = nullptr;
    QUrl m_url;
};

// Set in main before the benchmarks run; connect reads it.
QUrl hubUrl;

TransportType transportOf(const benchmark::State &state)
{
    return TransportType(state.range(0));
}

const char *nameOf(TransportType transport)
{
    switch (transport) {
    case TransportType::WebSockets:
        return "WebSockets";
    case TransportType::ServerSentEvents:
        return "ServerSentEvents";
    case TransportType::LongPolling:
        return "LongPolling";
    }
    return "?";
}

// Holds up the caller but keeps the event loop turning, so the client's network work goes on;
// WaitForMoreEvents sleeps between events instead of spinning.
template <typename Watched> void await(const Watched &outcome)
{
    while (!outcome->done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Returns a started connection or ends the program. Both benchmarks declare their network manager
// before the connection, so it is destroyed after it.
std::unique_ptr<HubConnection> connect(QNetworkAccessManager *network, TransportType transport)
{
    std::unique_ptr<HubConnection> c(HubConnectionBuilder(hubUrl, network).withTransports(transport).build());
    auto started = qv::watchTask(c->start());
    await(started);
    if (!started->succeeded())
        qFatal("start failed: %s", qPrintable(started->error));
    return c;
}

void stop(HubConnection *c)
{
    auto stopped = qv::watchTask(c->stop());
    await(stopped);
}

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The sample at or below which the given share of samples lies (nearest rank).
double percentile(std::vector<double> samples, double share)
{
    std::sort(samples.begin(), samples.end());
    // With 20 samples a share of 0.5 gives rank 10, index 9. At least one sample is needed: for
    // none the rank is 1 and at(0) throws, so callers check first.
    const auto rank = size_t(std::max(1.0, std::ceil(share * double(samples.size()))));
    return samples.at(rank - 1);
}

void InvokeRoundTrip(benchmark::State &state)
{
    QNetworkAccessManager network;
    const TransportType transport = transportOf(state);
    state.SetLabel(nameOf(transport));
    auto c = connect(&network, transport);
    int i = 0;
    for (int w = 0; w < WarmUpCalls; ++w)
        await(qv::watchTask(c->invoke(QStringLiteral("Echo"), {++i})));

    std::vector<double> roundTrips;
    // Reserved up front, so growing the vector does not disturb the timed loop.
    roundTrips.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto begin = Clock::now();
        // Each call sends a new number, so an echo of an earlier call fails the check below.
        auto call = qv::watchTask(c->invoke(QStringLiteral("Echo"), {++i}));
        await(call);
        roundTrips.push_back(milliseconds(Clock::now() - begin));
        if (!call->succeeded() || call->value.toInt() != i) {
            state.SkipWithError(call->succeeded() ? "wrong echo" : call->error.toUtf8().constData());
            break;
        }
    }
    if (!roundTrips.empty()) {
        state.counters["median_ms"] = percentile(roundTrips, 0.5);
        state.counters["p95_ms"] = percentile(roundTrips, 0.95);
    }
    state.SetItemsProcessed(state.iterations());
    stop(c.get());
}

void ServerToClientMessages(benchmark::State &state)
{
    QNetworkAccessManager network;
    const TransportType transport = transportOf(state);
    state.SetLabel(nameOf(transport));
    auto c = connect(&network, transport);
    int received = 0;
    c->on(QStringLiteral("tick"), [&](const QJsonArray &) { ++received; });
    // An untimed first flood; its count is dropped, as each batch starts again from 0.
    await(qv::watchTask(c->invoke(QStringLiteral("Flood"), {Batch})));

    std::vector<double> rates;
    for (auto _ : state) {
        received = 0;
        const auto begin = Clock::now();
        auto call = qv::watchTask(c->invoke(QStringLiteral("Flood"), {Batch}));
        // Waits for both the completion and the last tick. A failed call ends the wait at once,
        // since its remaining ticks may never come.
        while (!call->done || (call->succeeded() && received < Batch))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // 1000 messages in 50 ms give 1000 / 0.05 = 20 000 per second.
        rates.push_back(Batch / (milliseconds(Clock::now() - begin) / 1000.0));
        if (!call->succeeded()) {
            state.SkipWithError(call->error.toUtf8().constData());
            break;
        }
    }
    if (!rates.empty())
        state.counters["msgs_per_s"] = percentile(rates, 0.5);
    state.SetItemsProcessed(state.iterations() * Batch);
    stop(c.get());
}

// Adds one run per transport; transportOf turns the int back into a TransportType.
void transports(benchmark::internal::Benchmark *b)
{
    b->ArgName("transport");
    for (auto t : {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling})
        b->Arg(int(t));
}

// Measured in wall time, because a round trip is largely waiting, which this thread's CPU time
// would miss.
BENCHMARK(InvokeRoundTrip)
    ->Apply(transports)
    ->Iterations(Calls)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerToClientMessages)
    ->Apply(transports)
    ->Iterations(Batches)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the flags it knows out of argv, so the loop below looks only at what is left.
    benchmark::Initialize(&argc, argv);
    // Declared after app, so the server thread is stopped before the application object goes.
    std::optional<ServerThread> serverThread;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--hub=", 6) == 0)
            hubUrl = QUrl(QString::fromLocal8Bit(argv[a] + 6));
    }
    if (hubUrl.isEmpty()) {
        serverThread.emplace();
        hubUrl = serverThread->url();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
