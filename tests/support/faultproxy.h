#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QTcpServer;
class QTcpSocket;

namespace qv::test {

// What the fault proxy can do to one TCP connection.
enum class ProxyFault {
    Drop,  // pending bytes are thrown away and both ends are closed in order (FIN)
    Stall, // nothing passes either way for a while, then everything held goes on
    Slow,  // for a while, bytes trickle through at a low rate
    Cut,   // half of the next chunk goes through, then both ends are reset: a frame cut in two
    Reset, // both ends are reset at once (RST), pending bytes lost
};

// When the proxy strikes on its own. Every chunk read from either end draws once: with `chance` a fault of
// one of `kinds` (equally likely) hits that chunk's connection. The same seed and traffic give the same
// faults; timing changes the traffic, so runs are alike rather than identical.
// A fault counts once it acts: a drop or reset at once, a cut when it splits a chunk, a stall when it holds
// bytes back, a slow spell when it holds back part of a chunk. One that never acts (its connection closes
// first, or the spell ends with nothing to hold) does not count, and frees its place under `maxFaults`.
struct FaultSchedule {
    quint32 seed = 1;
    double chance = 0; // 0: only faults injected by hand
    QList<ProxyFault> kinds{ProxyFault::Drop, ProxyFault::Stall, ProxyFault::Slow, ProxyFault::Cut,
                            ProxyFault::Reset};
    int maxFaults = -1; // once this many have acted or wait to act, the proxy only forwards; -1: no limit
    std::chrono::milliseconds minStall{50};
    std::chrono::milliseconds maxStall{600};
    std::chrono::milliseconds slowFor{500};
    int slowBytesPerTick = 64; // a tick is 10 ms
};

// A TCP relay on 127.0.0.1 between the program's clients and a server (the demo backend): each accepted
// connection gets its own connection upstream, and bytes go through unchanged unless a fault strikes.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    FaultProxy(QHostAddress upstreamAddress, quint16 upstreamPort, QObject *parent = nullptr);
    ~FaultProxy() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>", the base address to give clients instead of the server's.
    QUrl url() const;

    void setSchedule(const FaultSchedule &schedule);
    // Stops scheduled faults; connections already stalled or slowed recover on their own.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }

    // Strikes every open connection now.
    void inject(ProxyFault fault);

    // Faults that have acted.
    int injected(ProxyFault fault) const { return m_counts.value(fault); }
    int injectedTotal() const;
    // Faults struck that have not acted yet.
    int waiting() const;
    int openLinks() const { return int(m_links.size()); }
    qint64 bytesForwarded() const { return m_forwarded; }

signals:
    // A fault has acted.
    void faultInjected(qv::test::ProxyFault fault);

private:
    struct Link;

    void onNewConnection();
    void onRead(Link *link, bool fromClient);
    void strike(Link *link, ProxyFault fault);
    void acted(ProxyFault fault);
    void expire(Link *link, qint64 now);
    void pump(Link *link);
    void close(Link *link, bool reset);
    void onTick();
    void purge();

    QTcpServer *m_server;
    QHostAddress m_upstreamAddress;
    quint16 m_upstreamPort;
    FaultSchedule m_schedule;
    QRandomGenerator m_random;
    bool m_paused = false;
    QList<Link *> m_links;
    QList<Link *> m_closed;
    QHash<ProxyFault, int> m_counts;
    qint64 m_forwarded = 0;
    QTimer m_tick;
};

} // namespace qv::test
