/*
 * Relays TCP between each accepted client and its own upstream socket, and holds back, slows,
 * splits or ends that traffic when a fault strikes. Bytes land in a Link's two buffers in
 * onRead(), which may draw a fault for strike(); pump() then forwards what the link's state allows
 * and closes ends that are finished. A 10 ms tick keeps pumping while a stall or slow spell runs.
 * close() takes a link out of m_links but leaves its deletion to a queued purge(), because callers
 * further up the stack may still hold the pointer.
 */
#include "faultproxy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace qv::test {

namespace {

// Time since the first call rather than the time of day, so spell ends can be compared as plain
// numbers.
qint64 nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// abort() alone closes without RST when nothing is unread; a zero linger makes the kernel send one.
void resetSocket(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    if (socket->socketDescriptor() >= 0) {
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
#endif
    socket->abort();
}

} // namespace

struct FaultProxy::Link {
    QTcpSocket *client = nullptr;
    QTcpSocket *upstream = nullptr;
    QByteArray toUpstream;
    QByteArray toClient;
    // Both ends are nowMs() times; 0 is already past, so a new link has no spell.
    qint64 stalledUntil = 0;
    qint64 slowUntil = 0;
    // Struck but not acted yet.
    bool cutNext = false;
    // Set from the strike until the spell first holds bytes back or runs out, so one spell is
    // counted at most once however many pumps it spans.
    bool stallWaiting = false;
    bool slowWaiting = false;
    bool clientGone = false;
    bool upstreamGone = false;
    bool closed = false;
};

FaultProxy::FaultProxy(QHostAddress upstreamAddress, quint16 upstreamPort, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_upstreamAddress(std::move(upstreamAddress)),
      m_upstreamPort(upstreamPort), m_random(m_schedule.seed)
{
    connect(m_server, &QTcpServer::newConnection, this, &FaultProxy::onNewConnection);
    m_tick.setInterval(10);
    connect(&m_tick, &QTimer::timeout, this, &FaultProxy::onTick);
}

FaultProxy::~FaultProxy()
{
    m_server->close();
    qDeleteAll(m_links); // the sockets are our children
    // Links closed just before still sit in m_closed, and their queued purge will not run once
    // this object is gone.
    purge();
}

bool FaultProxy::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FaultProxy::port() const
{
    return m_server->serverPort();
}

QUrl FaultProxy::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void FaultProxy::setSchedule(const FaultSchedule &schedule)
{
    m_schedule = schedule;
    // Seeding again restarts the draws, so a schedule set twice gives the same sequence from its
    // beginning.
    m_random.seed(schedule.seed);
}

int FaultProxy::injectedTotal() const
{
    int total = 0;
    for (int n : m_counts)
        total += n;
    return total;
}

int FaultProxy::waiting() const
{
    int total = 0;
    for (const Link *link : m_links)
        total += int(link->cutNext) + int(link->stallWaiting) + int(link->slowWaiting);
    return total;
}

void FaultProxy::acted(ProxyFault fault)
{
    ++m_counts[fault];
    emit faultInjected(fault);
}

void FaultProxy::inject(ProxyFault fault)
{
    // A drop or reset takes its link out of m_links during the loop, so the loop walks a copy.
    const QList<Link *> links = m_links;
    for (Link *link : links)
        strike(link, fault);
}

void FaultProxy::onNewConnection()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        auto *link = new Link;
        link->client = client;
        link->upstream = new QTcpSocket(this);
        m_links.append(link);

        connect(client, &QTcpSocket::readyRead, this, [this, link] { onRead(link, true); });
        connect(link->upstream, &QTcpSocket::readyRead, this, [this, link] { onRead(link, false); });
        // The client may send before the upstream connection is up; those bytes wait in toUpstream
        // until this pump.
        connect(link->upstream, &QTcpSocket::connected, this, [this, link] { pump(link); });
        connect(client, &QTcpSocket::disconnected, this, [this, link] {
            link->clientGone = true;
            pump(link);
        });
        connect(link->upstream, &QTcpSocket::disconnected, this, [this, link] {
            link->upstreamGone = true;
            pump(link);
        });
        connect(link->upstream, &QTcpSocket::errorOccurred, this, [this, link](QAbstractSocket::SocketError) {
            // Refused or lost before anything came back: the client sees its connection reset.
            if (link->upstream->state() != QAbstractSocket::ConnectedState && !link->upstreamGone) {
                // A connection attempt that fails emits no disconnected signal, so the end is
                // marked gone here.
                link->upstreamGone = true;
                pump(link);
            }
        });
        link->upstream->connectToHost(m_upstreamAddress, m_upstreamPort);
    }
}

void FaultProxy::onRead(Link *link, bool fromClient)
{
    if (link->closed)
        return;
    QTcpSocket *from = fromClient ? link->client : link->upstream;
    (fromClient ? link->toUpstream : link->toClient) += from->readAll();

    // Waiting faults take up places too: with maxFaults 3, two acted and one waiting, nothing more
    // is drawn. While no fault is due the generator is not touched, so a pause does not use up
    // draws.
    const bool due = !m_paused && m_schedule.chance > 0 && !m_schedule.kinds.isEmpty() &&
                     (m_schedule.maxFaults < 0 || injectedTotal() + waiting() < m_schedule.maxFaults);
    if (due && m_random.generateDouble() < m_schedule.chance) {
        const ProxyFault fault = m_schedule.kinds.at(int(m_random.bounded(quint32(m_schedule.kinds.size()))));
        strike(link, fault);
        if (link->closed)
            return;
    }
    pump(link);
}

void FaultProxy::strike(Link *link, ProxyFault fault)
{
    if (link->closed)
        return;
    switch (fault) {
    case ProxyFault::Drop:
        link->toUpstream.clear();
        link->toClient.clear();
        // Closed before it is counted, so whoever receives faultInjected already finds the link
        // gone from openLinks().
        close(link, false);
        acted(fault);
        return;
    case ProxyFault::Reset:
        close(link, true);
        acted(fault);
        return;
    case ProxyFault::Cut:
        link->cutNext = true;
        break;
    case ProxyFault::Stall: {
        const qint64 lo = m_schedule.minStall.count();
        const qint64 hi = std::max(lo, qint64(m_schedule.maxStall.count()));
        // bounded() excludes its upper limit, hence the + 1: with 50 and 600 it draws 0 to 550,
        // giving a stall of 50 to 600 ms. A maximum below the minimum is raised to it.
        link->stalledUntil = nowMs() + lo + qint64(m_random.bounded(quint32(hi - lo + 1)));
        link->stallWaiting = true;
        break;
    }
    case ProxyFault::Slow:
        link->slowUntil = nowMs() + m_schedule.slowFor.count();
        link->slowWaiting = true;
        break;
    }
    // Without the tick, held bytes would wait for the next socket signal, which may not come when
    // both ends are waiting for an answer.
    if (!m_tick.isActive())
        m_tick.start();
    pump(link);
}

void FaultProxy::pump(Link *link)
{
    if (link->closed)
        return;
    const qint64 now = nowMs();
    // Runs before anything is held or sent, so a spell that ended since the last pump is not
    // counted by this one.
    expire(link, now);
    const auto deliverable = [](const QByteArray &pending, QTcpSocket *to, bool gone) {
        return !pending.isEmpty() && !gone && to->state() == QAbstractSocket::ConnectedState;
    };
    if (now < link->stalledUntil) {
        if (link->stallWaiting && (deliverable(link->toUpstream, link->upstream, link->upstreamGone) ||
                                   deliverable(link->toClient, link->client, link->clientGone))) {
            link->stallWaiting = false;
            acted(ProxyFault::Stall);
        }
    } else {
        const bool slow = now < link->slowUntil;
        auto forward = [&](QByteArray &pending, QTcpSocket *to, bool gone) {
            if (!deliverable(pending, to, gone))
                return true;
            if (link->cutNext) {
                // Five pending bytes send two and lose three; a single byte sends none.
                const qsizetype half = pending.size() / 2;
                to->write(pending.left(half));
                // Pushes the half out of the socket's own buffer, which the abort in close() would
                // discard.
                to->flush();
                m_forwarded += half;
                link->cutNext = false;
                close(link, true);
                acted(ProxyFault::Cut);
                return false;
            }
            const qsizetype n =
                slow ? std::min<qsizetype>(pending.size(), m_schedule.slowBytesPerTick) : pending.size();
            // A slow spell acts only when something stays behind: of 200 bytes at 64 a time, 64 go
            // and 136 remain, while a chunk of 40 passes whole and leaves the spell waiting.
            if (n < pending.size() && link->slowWaiting) {
                link->slowWaiting = false;
                acted(ProxyFault::Slow);
            }
            to->write(pending.left(n));
            pending.remove(0, n);
            m_forwarded += n;
            return true;
        };
        // False means a cut has closed the link, so neither the other direction nor the closing
        // steps below may touch its sockets.
        if (!forward(link->toUpstream, link->upstream, link->upstreamGone) ||
            !forward(link->toClient, link->client, link->clientGone))
            return;
    }
    // One end closed: the other is closed in order once what was meant for it has gone through.
    if (link->clientGone && link->toUpstream.isEmpty() && !link->upstreamGone) {
        // An upstream socket that never connected has no orderly close to wait for, so the whole
        // link ends here.
        if (link->upstream->state() != QAbstractSocket::ConnectedState)
            return close(link, false);
        link->upstream->disconnectFromHost();
    }
    if (link->upstreamGone && link->toClient.isEmpty() && !link->clientGone)
        link->client->disconnectFromHost();
    if (link->clientGone && link->upstreamGone)
        close(link, false);
}

// A stall or slow spell that ran out with nothing to hold back never acted.
void FaultProxy::expire(Link *link, qint64 now)
{
    if (now >= link->stalledUntil)
        link->stallWaiting = false;
    if (now >= link->slowUntil)
        link->slowWaiting = false;
}

void FaultProxy::close(Link *link, bool reset)
{
    if (link->closed)
        return;
    // Set before the sockets are touched, so a pump or strike reached again through their signals
    // returns at once.
    link->closed = true;
    for (QTcpSocket *socket : {link->client, link->upstream}) {
        // The handlers capture the link, so they must be gone before purge() deletes it.
        socket->disconnect(this);
        if (reset)
            resetSocket(socket);
        else
            socket->disconnectFromHost();
        socket->deleteLater();
    }
    m_links.removeOne(link);
    // Deleted later: the caller may still be looking at it.
    m_closed.append(link);
    QMetaObject::invokeMethod(this, &FaultProxy::purge, Qt::QueuedConnection);
}

void FaultProxy::purge()
{
    qDeleteAll(std::exchange(m_closed, {}));
}

void FaultProxy::onTick()
{
    const qint64 now = nowMs();
    bool spells = false;
    const QList<Link *> links = m_links;
    for (Link *link : links) {
        if (link->stalledUntil > now || link->slowUntil > now)
            spells = true;
        pump(link);
    }
    // With no spell left at the start of this tick, the pumps above ran at full speed and nothing
    // needs another one; the next strike that needs the tick starts it again.
    if (!spells)
        m_tick.stop();
}

} // namespace qv::test
