/*
 * Talks to a server over a bare socket, so that a test controls the exact bytes sent and sees the
 * exact bytes returned.
 */
#include "rawhttp.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>

namespace qv::test {

QByteArray rawExchange(quint16 port, const QByteArray &bytes, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return "no connection";
    socket.write(bytes);
    QByteArray received;
    QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        QSignalSpy spy(&socket, &QTcpSocket::readyRead);
        // Short waits let the loop look at the connection state and the deadline again at least
        // every 100 ms or so.
        if (!socket.bytesAvailable())
            spy.wait(100);
        received += socket.readAll();
    }
    received += socket.readAll();
    return received;
}

int rawStatus(const QByteArray &answer)
{
    // The prefix fills indexes 0 to 8, so in "HTTP/1.1 404 Not Found" the code sits at 9 to 11,
    // which takes at least 12 bytes.
    if (!answer.startsWith("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    return answer.mid(9, 3).toInt();
}

} // namespace qv::test
