#pragma once

#include <QByteArray>

class QTcpSocket;

namespace qv::fuzz {

// The client end of a local stream socket pair whose other end is a QTcpSocket, so a server's connection
// code runs on real socket reads and writes without a TCP port (no listening, no TIME_WAIT).
class SocketPeer {
public:
    SocketPeer();
    ~SocketPeer();
    SocketPeer(const SocketPeer &) = delete;
    SocketPeer &operator=(const SocketPeer &) = delete;

    // The server's end, parented to nobody: the caller hands it over.
    QTcpSocket *serverSocket() const { return m_serverSocket; }

    void write(const QByteArray &bytes);
    // No more bytes from the client: the server reads the end of the stream.
    void finishWriting();
    // Everything the server wrote so far.
    const QByteArray &received();

    // Runs the event loop once, with deferred deletes.
    static void spin();

private:
    int m_fd = -1;
    QTcpSocket *m_serverSocket = nullptr;
    QByteArray m_received;
};

} // namespace qv::fuzz
