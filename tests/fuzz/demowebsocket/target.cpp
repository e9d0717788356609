// WebSocket frames from a client of the demo backend's hub: a real negotiation and upgrade over a local
// socket pair, then frames of any kind (text, binary, continuation, ping, close, unknown) carrying the
// fuzzer's pieces, masked as a client must. The hub's own work starts where the frames become messages.
#include "../support/fuzzinput.h"
#include "../support/socketpeer.h"
#include "httpconnection.h"
#include "httpserver.h"
#include "signalrhub.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <memory>

using namespace qv;
using qv::fuzz::SocketPeer;

namespace {

// Runs the loop until the client has a whole HTTP head (and the body it announces), or gives up.
QByteArray answerTo(SocketPeer &peer, const QByteArray &request, bool headOnly)
{
    peer.write(request);
    for (int i = 0; i < 200; ++i) {
        SocketPeer::spin();
        const QByteArray &got = peer.received();
        const qsizetype headEnd = got.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        if (headOnly)
            return got;
        const qsizetype lengthAt = got.indexOf("Content-Length: ");
        const qsizetype length = lengthAt < 0 ? 0 : got.mid(lengthAt + 16, 10).split('\r').first().toLongLong();
        if (got.size() >= headEnd + 4 + length)
            return got;
    }
    return {};
}

QByteArray frame(int opcode, bool fin, const QByteArray &payload)
{
    QByteArray out;
    out.append(char((fin ? 0x80 : 0) | (opcode & 0x0f)));
    const qsizetype n = payload.size();
    if (n < 126) {
        out.append(char(0x80 | n));
    } else {
        out.append(char(0x80 | 126));
        out.append(char(n >> 8)).append(char(n & 0xff));
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    out.append(mask, 4);
    for (qsizetype i = 0; i < n; ++i)
        out.append(char(payload[i] ^ mask[i % 4]));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto server = std::make_unique<HttpServer>();
    SignalrHubOptions options;
    options.transports = SignalrTransport::WebSockets;
    options.maximumReceiveMessageSize = 1024;
    auto hub = std::make_unique<SignalrHub>(server.get(), QStringLiteral("/hub"), options);
    hub->addMethod(QStringLiteral("echo"), [](const SignalrHubCall &call) { return QJsonValue(call.arguments); });
    hub->addMethod(QStringLiteral("fail"), [](const SignalrHubCall &) -> QJsonValue {
        throw SignalrHubError(QStringLiteral("refused"));
    });

    QString id;
    {
        SocketPeer negotiation;
        new HttpConnection(server.get(), negotiation.serverSocket());
        const QByteArray answer =
            answerTo(negotiation, "POST /hub/negotiate HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", false);
        const QJsonObject body = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        id = body.value(QStringLiteral("connectionId")).toString();
        if (id.isEmpty())
            abort();
    }

    SocketPeer client;
    new HttpConnection(server.get(), client.serverSocket());
    const QByteArray upgrade = "GET /hub?id=" + id.toUtf8() +
                               " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!answerTo(client, upgrade, true).startsWith("HTTP/1.1 101"))
        abort();

    qv::fuzz::FuzzInput input(data, size);
    static const int opcodes[] = {1, 1, 1, 2, 0, 8, 9, 10, 3, 11};
    while (!input.empty()) {
        const uint8_t kind = input.byte();
        client.write(frame(opcodes[kind % std::size(opcodes)], (kind & 0x80) == 0, input.piece()));
        SocketPeer::spin();
        client.received();
    }
    client.finishWriting();
    for (int i = 0; i < 20; ++i) {
        SocketPeer::spin();
        client.received();
    }
    if (!hub->connectionIds().isEmpty())
        abort(); // a client that has gone is still counted as connected
    return 0;
}
