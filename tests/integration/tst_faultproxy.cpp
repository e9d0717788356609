// The fault proxy between a plain socket and an echo server on loopback: what each fault does to the bytes
// and to the connection's end, and that a fault counts only once it has acted.
#include "support/faultproxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using qv::test::FaultProxy;
using qv::test::FaultSchedule;
using qv::test::ProxyFault;

namespace {

// Sends back whatever it reads and keeps count of what each connection brought.
class EchoServer : public QObject {
public:
    // One accepted connection keeps its slot in received for good: entries are only appended, so
    // the index captured by the read handler stays right after its socket has gone.
    EchoServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                const int index = int(received.size());
                received.append(0);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                    const QByteArray bytes = socket->readAll();
                    received[index] += bytes.size();
                    socket->write(bytes);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    // Bytes read per connection, in the order they were accepted. An entry appears as 0 on
    // acceptance, before any data, so its size tells a test that the proxy has reached the server.
    QList<qint64> received;

private:
    QTcpServer m_server;
};

// A plain socket, so that an orderly close (FIN) and a reset (RST) can be told apart, which Qt's sockets
// report alike.
class RawClient {
public:
    enum class End { Open, Closed, Reset };

    // The kernel completes a loopback connect from the listen queue, before the proxy's event loop
    // has accepted it. connected() therefore says nothing about the proxy's own leg to the server.
    explicit RawClient(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connected() const { return m_connected; }
    // The socket blocks and the proxy reads only when the event loop runs, so the bytes must fit
    // the kernel's buffers. MSG_NOSIGNAL turns a write to a broken connection into an error
    // instead of a SIGPIPE that would end the test program.
    void send(const QByteArray &bytes)
    {
        QCOMPARE(::send(m_fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Closes the sending half only, so poll() can still see how the other side ends the
    // connection.
    void finishSending() { ::shutdown(m_fd, SHUT_WR); }

    // Reads what has come without waiting; the event loop runs the proxy and the server meanwhile.
    End poll()
    {
        char buffer[65536];
        // The first end seen is kept. A recv() after a reset has been reported would return 0, and
        // Reset would turn into Closed. Errors other than ECONNRESET, normally EAGAIN for no data
        // yet, leave the state Open.
        while (m_end == End::Open) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                received.append(buffer, n);
            else if (n == 0)
                m_end = End::Closed;
            else if (errno == ECONNRESET)
                m_end = End::Reset;
            else
                break;
        }
        return m_end;
    }
    // Gives the total so far, not the newly read bytes, so QTRY_COMPARE can call it again and
    // again until the total fits.
    int take()
    {
        poll();
        return int(received.size());
    }

    QByteArray received;

private:
    int m_fd = -1;
    bool m_connected = false;
    End m_end = End::Open;
};

// A byte depends only on its position: payload(28) ends in "ab", for positions 26 and 27. A lost
// or swapped piece therefore shows, unless it shifts the rest by a multiple of 26.
QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

// Needed to use these types as columns of the data tables.
Q_DECLARE_METATYPE(RawClient::End)
Q_DECLARE_METATYPE(ProxyFault)

class TstFaultProxy : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_echo = std::make_unique<EchoServer>();
        QVERIFY(m_echo->listen());
        m_proxy = std::make_unique<FaultProxy>(QHostAddress::LocalHost, m_echo->port());
        QVERIFY(m_proxy->listen());
        // Equal bounds fix a stall at 300 ms, on which the wait of 500 ms further down relies. At
        // 64 bytes a tick the 1000-byte payload is held back, while a 10-byte one passes whole.
        FaultSchedule spells;
        spells.minStall = 300ms;
        spells.maxStall = 300ms;
        spells.slowFor = 300ms;
        spells.slowBytesPerTick = 64;
        m_proxy->setSchedule(spells);
    }
    void cleanup()
    {
        // The proxy goes before the server it is connected to.
        m_proxy.reset();
        m_echo.reset();
    }

    void bytesGoThroughUnchanged()
    {
        RawClient client(m_proxy->port());
        QVERIFY(client.connected());
        const QByteArray sent = payload(200'000);
        client.send(sent);
        QTRY_COMPARE(client.take(), sent.size());
        QCOMPARE(client.received, sent);
        // Both directions count: 200,000 bytes out and the same 200,000 echoed make 400,000.
        QCOMPARE(m_proxy->bytesForwarded(), 2 * sent.size());
        QCOMPARE(m_proxy->injectedTotal(), 0);

        // Closing one end closes the other in order.
        client.finishSending();
        QTRY_COMPARE(client.poll(), RawClient::End::Closed);
        QTRY_COMPARE(m_proxy->openLinks(), 0);
    }

    void eachFaultActs_data()
    {
        QTest::addColumn<ProxyFault>("fault");
        QTest::addColumn<RawClient::End>("end");
        QTest::addColumn<int>("sent"); // after the fault
        QTest::addColumn<int>("serverGot");
        QTest::addColumn<int>("echoed");

        // A drop and a reset act at once, without traffic. The cut, the stall and the slow spell
        // need bytes to act on, so their rows send 1000.
        QTest::newRow("drop: closed in order") << ProxyFault::Drop << RawClient::End::Closed << 0 << 0 << 0;
        QTest::newRow("reset: closed hard") << ProxyFault::Reset << RawClient::End::Reset << 0 << 0 << 0;
        QTest::newRow("cut: half the chunk, then a reset")
            << ProxyFault::Cut << RawClient::End::Reset << 1000 << 500 << 0;
        QTest::newRow("stall: everything once it ends")
            << ProxyFault::Stall << RawClient::End::Open << 1000 << 1000 << 1000;
        QTest::newRow("slow: everything, a little at a time")
            << ProxyFault::Slow << RawClient::End::Open << 1000 << 1000 << 1000;
    }
    void eachFaultActs()
    {
        QFETCH(ProxyFault, fault);
        QFETCH(RawClient::End, end);
        QFETCH(int, sent);
        QFETCH(int, serverGot);
        QFETCH(int, echoed);

        RawClient client(m_proxy->port());
        QVERIFY(client.connected());
        // Without this wait the fault could be injected before the proxy has a complete link to
        // act on.
        QTRY_COMPARE(m_echo->received.size(), 1); // both legs are up
        m_proxy->inject(fault);
        if (end == RawClient::End::Open)
            QCOMPARE(m_proxy->injectedTotal(), 0); // nothing held back yet
        if (sent > 0)
            client.send(payload(sent));

        // Where nothing is echoed this holds at once, and the check of the end below does the
        // waiting. In the rows that stay Open it is the other way round.
        QTRY_COMPARE(client.take(), echoed);
        QCOMPARE(client.received, payload(echoed));
        QTRY_COMPARE(client.poll(), end);
        QTRY_COMPARE(int(m_echo->received.constFirst()), serverGot);
        QCOMPARE(m_proxy->injected(fault), 1);
        QCOMPARE(m_proxy->injectedTotal(), 1);
        QCOMPARE(m_proxy->waiting(), 0);
    }

    void aFaultThatNeverActsDoesNotCount_data()
    {
        QTest::addColumn<ProxyFault>("fault");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("closeFirst");

        QTest::newRow("cut on a link that closes first") << ProxyFault::Cut << 0 << true;
        QTest::newRow("stall on an idle link") << ProxyFault::Stall << 0 << false;
        QTest::newRow("slow spell on chunks it lets through whole") << ProxyFault::Slow << 10 << false;
        QTest::newRow("stall on a link that closes first") << ProxyFault::Stall << 0 << true;
    }
    void aFaultThatNeverActsDoesNotCount()
    {
        QFETCH(ProxyFault, fault);
        QFETCH(int, bytes);
        QFETCH(bool, closeFirst);

        RawClient client(m_proxy->port());
        QVERIFY(client.connected());
        QTRY_COMPARE(m_echo->received.size(), 1);
        m_proxy->inject(fault);
        // An injected fault waits until it acts or its chance has passed; in both cases waiting()
        // must fall back to 0.
        QCOMPARE(m_proxy->waiting(), 1);
        if (bytes > 0) {
            client.send(payload(bytes));
            QTRY_COMPARE(client.take(), bytes);
        }
        if (closeFirst) {
            client.finishSending();
            QTRY_COMPARE(client.poll(), RawClient::End::Closed);
            QTRY_COMPARE(m_proxy->openLinks(), 0);
        } else {
            // Past the spell's end, which lasts 300 ms.
            QTest::qWait(500);
            // The spell is over, so these bytes must pass without being counted as held back. The
            // slow row ends with 10 + 1000 = 1010 bytes, the idle stall with 1000.
            client.send(payload(1000));
            QTRY_COMPARE(client.take(), bytes + 1000);
        }
        QCOMPARE(m_proxy->waiting(), 0);
        QCOMPARE(m_proxy->injected(fault), 0);
        QCOMPARE(m_proxy->injectedTotal(), 0);
    }

    void theScheduleStopsAtItsLimit()
    {
        FaultSchedule schedule;
        // With certain drops and a limit of two, four connections in a row must end Closed,
        // Closed, Open, Open.
        schedule.chance = 1;
        schedule.kinds = {ProxyFault::Drop};
        schedule.maxFaults = 2;
        m_proxy->setSchedule(schedule);
        QList<RawClient::End> ends;
        for (int i = 0; i < 4; ++i) {
            RawClient client(m_proxy->port());
            QVERIFY(client.connected());
            client.send("ping");
            // poll() is the left operand, so it has filled received before the comparison reads
            // it. Either the drop or the echo ends the wait.
            QTRY_VERIFY(client.poll() != RawClient::End::Open || client.received == "ping");
            ends.append(client.poll());
        }
        QCOMPARE(ends, (QList<RawClient::End>{RawClient::End::Closed, RawClient::End::Closed,
                                              RawClient::End::Open, RawClient::End::Open}));
        QCOMPARE(m_proxy->injected(ProxyFault::Drop), 2);
    }

private:
    std::unique_ptr<EchoServer> m_echo;
    std::unique_ptr<FaultProxy> m_proxy;
};

QTEST_GUILESS_MAIN(TstFaultProxy)
#include "tst_faultproxy.moc"
