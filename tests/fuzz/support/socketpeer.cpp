/*
 * Moves bytes between a test and the server's QTcpSocket over a non-blocking local socket pair.
 * The server runs only when the event loop is turned, so write() alternates sending with draining
 * and spinning, and received() adds whatever is waiting to one growing buffer.
 */
#include "socketpeer.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::fuzz {

SocketPeer::SocketPeer()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        abort();
    m_fd = fds[1];
    m_serverSocket = new QTcpSocket;
    if (!m_serverSocket->setSocketDescriptor(fds[0]))
        abort();
}

SocketPeer::~SocketPeer()
{
    ::close(m_fd);
}

void SocketPeer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The server may itself be held up by a full buffer, so its output is drained before
            // the event loop lets it read and make room.
            received();
            spin();
        } else {
            return; // the server closed its end
        }
    }
}

void SocketPeer::finishWriting()
{
    ::shutdown(m_fd, SHUT_WR);
}

const QByteArray &SocketPeer::received()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        m_received.append(buffer, n);
    }
    return m_received;
}

void SocketPeer::spin()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qv::fuzz
