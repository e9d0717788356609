// The hub client against our server end on loopback (server on its own thread): invocation round trips and
// server-to-client messages per second, per transport.
#include "httpserver.h"
#include "live/signalr/hubconnection.h"
#include "live/signalr/hubconnectionbuilder.h"
#include "signalrhub.h"
#include "support/signalrtaskwatch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using qv::signalr::HubConnection;
using qv::signalr::HubConnectionBuilder;
using qv::signalr::TransportType;

class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_http = new qv::HttpServer;
                m_http->listen();
                m_hub = new qv::SignalrHub(m_http, QStringLiteral("/hub"));
                m_hub->addMethod(QStringLiteral("Echo"),
                                 [](const qv::SignalrHubCall &call) { return call.arguments.at(0); });
                m_url = m_http->baseUrl();
                m_url.setPath(QStringLiteral("/hub"));
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServerThread()
    {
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

    void sendMessages(const QString &connectionId, int count)
    {
        QMetaObject::invokeMethod(&m_context, [this, connectionId, count] {
            for (int i = 0; i < count; ++i)
                m_hub->sendToConnection(connectionId, QStringLiteral("tick"), {i, QStringLiteral("payload")});
        });
    }

private:
    QThread m_thread;
    QObject m_context;
    qv::HttpServer *m_http = nullptr;
    qv::SignalrHub *m_hub = nullptr;
    QUrl m_url;
};

ServerThread *server = nullptr;

TransportType transportOf(const benchmark::State &state)
{
    return TransportType(state.range(0));
}

std::unique_ptr<HubConnection> connect(QNetworkAccessManager *network, TransportType transport)
{
    std::unique_ptr<HubConnection> c(
        HubConnectionBuilder(server->url(), network).withTransports(transport).build());
    auto started = qv::watchTask(c->start());
    while (!started->done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!started->succeeded())
        qFatal("start failed: %s", qPrintable(started->error));
    return c;
}

void stop(HubConnection *c)
{
    auto stopped = qv::watchTask(c->stop());
    while (!stopped->done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void InvokeRoundTrip(benchmark::State &state)
{
    QNetworkAccessManager network;
    auto c = connect(&network, transportOf(state));
    int i = 0;
    for (auto _ : state) {
        auto call = qv::watchTask(c->invoke(QStringLiteral("Echo"), {++i}));
        while (!call->done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!call->succeeded())
            state.SkipWithError(call->error.toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations());
    stop(c.get());
}

void ServerToClientMessages(benchmark::State &state)
{
    constexpr int Batch = 1000;
    QNetworkAccessManager network;
    auto c = connect(&network, transportOf(state));
    int received = 0;
    c->on(QStringLiteral("tick"), [&](const QJsonArray &) { ++received; });
    for (auto _ : state) {
        received = 0;
        server->sendMessages(c->connectionId(), Batch);
        while (received < Batch)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
    stop(c.get());
}

void transports(benchmark::internal::Benchmark *b)
{
    b->ArgName("transport");
    for (auto t : {TransportType::WebSockets, TransportType::ServerSentEvents, TransportType::LongPolling})
        b->Arg(int(t));
}

BENCHMARK(InvokeRoundTrip)->Apply(transports)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerToClientMessages)->Apply(transports)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ServerThread serverThread;
    server = &serverThread;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
