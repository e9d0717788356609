/*
 * Carries records over a QWebSocket, handing text and binary messages alike to received(). The
 * socket's connected signal opens the transport, and its disconnected signal leads to
 * onDisconnected(), which chooses the closing error from three cases: stopped by us, never opened,
 * or closed by the other side. stop() tries a closing handshake first and drops the socket if that
 * takes too long.
 */
#include "websockettransport.h"

#include "messagelimit.h"

#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

namespace qv::signalr {

namespace {
// How long a closing handshake may take before the socket is dropped.
constexpr int CloseGraceMs = 2000;
} // namespace

WebSocketTransport::WebSocketTransport(QObject *parent) : SignalrTransport(parent) {}

WebSocketTransport::~WebSocketTransport()
{
    if (m_socket) {
        // Disconnected first, so the signals of abort() do not reach an object that is being
        // destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QUrl WebSocketTransport::socketUrl(const QUrl &url)
{
    QUrl u = url;
    if (u.scheme() == QLatin1String("https"))
        u.setScheme(QStringLiteral("wss"));
    else if (u.scheme() == QLatin1String("http"))
        u.setScheme(QStringLiteral("ws"));
    return u;
}

void WebSocketTransport::open(const QUrl &url, const QString &accessToken)
{
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(quint64(MaxMessageLength));
    connect(m_socket, &QWebSocket::connected, this, &WebSocketTransport::markOpen);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &WebSocketTransport::received);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray &data) { emit received(QString::fromUtf8(data)); });
    // The text is kept at the moment of the error, for onDisconnected() to use later.
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { m_socketError = m_socket->errorString(); });
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketTransport::onDisconnected);
    QNetworkRequest request(socketUrl(url));
    authorize(request, accessToken);
    m_socket->open(request);
}

// Succeeds only if the whole text was taken: "é" is one character but must count as 2 bytes. done
// is called before send() returns, and success means that the socket accepted the text, not that
// the server received it.
void WebSocketTransport::send(const QString &records, SendDone done)
{
    // The socket counts what it wrote in UTF-8 bytes, not in characters.
    const bool ok = m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !m_stopping &&
                    m_socket->sendTextMessage(records) == records.toUtf8().size();
    if (done)
        done(ok ? QString() : QStringLiteral("WebSocket is not in the OPEN state."));
}

void WebSocketTransport::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    // Without a socket there is no disconnected signal to wait for, so the end is scheduled here.
    if (!m_socket) {
        finishLater(QString());
        return;
    }
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->close(QWebSocketProtocol::CloseCodeNormal);
        // If the server does not answer the close within 2000 ms, abort() forces the disconnect
        // that ends the transport.
        QTimer::singleShot(CloseGraceMs, this, [this] {
            if (m_socket)
                m_socket->abort();
        });
    } else {
        m_socket->abort();
    }
    // A socket that was already unconnected emits no further signal, so the end must be scheduled
    // here. If abort() did emit one, the end is scheduled twice and finish() ignores the second.
    if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        finishLater(QString());
}

void WebSocketTransport::onDisconnected()
{
    if (m_stopping) {
        finishLater(QString());
        return;
    }
    // The stored error is preferred; the socket's current text serves only when no error signal
    // came.
    if (!isOpen()) {
        finish(QStringLiteral("WebSocket failed to connect: %1")
                   .arg(m_socketError.isEmpty() ? m_socket->errorString() : m_socketError));
        return;
    }
    // Code 1000 ends with an empty error. Code 1001 without a reason gives "WebSocket closed with
    // status code: 1001 (no reason given)."
    const int code = m_socket->closeCode();
    if (code == QWebSocketProtocol::CloseCodeNormal) {
        finish(QString());
        return;
    }
    const QString reason = m_socket->closeReason();
    finish(QStringLiteral("WebSocket closed with status code: %1 (%2).")
               .arg(code)
               .arg(reason.isEmpty() ? QStringLiteral("no reason given") : reason));
}

} // namespace qv::signalr
