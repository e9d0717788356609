#pragma once

#include "pendingresult.h"
#include "transporttype.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkRequest;

namespace qv::signalr {

// One way of carrying records between the client and the hub. start() opens it; after that it reports what
// it receives and, once, that it closed. Destroying a transport closes it silently.
class SignalrTransport : public QObject {
    Q_OBJECT
public:
    // Called once per send: an empty text when the records went out, the failure otherwise.
    using SendDone = std::function<void(const QString &error)>;

    ~SignalrTransport() override;

    virtual TransportType type() const = 0;
    // Long polling keeps itself alive: no pings and no server time-out there.
    virtual bool needsKeepAlive() const { return true; }

    // url is the hub URL with the connection's id; the token (may be empty) goes in the Authorization header.
    // The future fails with a SignalrException when the transport cannot be opened, or is not open within
    // openTimeout (a server that takes the request and never answers).
    QFuture<void> start(const QUrl &url, const QString &accessToken, std::chrono::milliseconds openTimeout);
    virtual void send(const QString &records, SendDone done) = 0;
    // Ends the transport; closed() follows with an empty error.
    virtual void stop() = 0;

    bool isOpen() const { return m_open; }

    static void authorize(QNetworkRequest &request, const QString &accessToken);

signals:
    void received(const QString &text);
    void closed(const QString &error); // empty: a normal end

protected:
    explicit SignalrTransport(QObject *parent) : QObject(parent) {}

    virtual void open(const QUrl &url, const QString &accessToken) = 0;
    // To be called by the implementation: the transport is usable.
    void markOpen();
    // Before markOpen: start fails with the error. After it: closed(error), once.
    void finish(const QString &error);
    // finish() in a later step of the event loop, so that stop() never closes inside its caller.
    void finishLater(const QString &error);

private:
    PendingResult<void> m_started;
    bool m_open = false;
    bool m_finished = false;
};

} // namespace qv::signalr
