#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qv::test {

// A real HTTP proxy from Debian's packages, started on 127.0.0.1 with a configuration of its own in a
// temporary folder, and stopped (its process only) when this goes.
class ProxyServer {
public:
    enum class Kind {
        Tunnelling,      // tinyproxy: plain requests and CONNECT tunnels (the hub's WebSocket goes through)
        RefusingTunnels, // squid: plain requests pass, CONNECT is refused (no WebSocket)
        Buffering,       // nginx in front of one server: answers are held in large buffers
    };

    // upstream: "address:port" of the one server a buffering proxy sends everything to.
    ProxyServer(Kind kind, QString upstream);
    ~ProxyServer();

    // The program that runs this kind, as the package installs it.
    static QString program(Kind kind);

    // Starts it and waits until it accepts connections; on failure gives false and sets error.
    bool start(QString *error);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", as http_proxy names it.
    QString url() const;
    // What the proxy logged of the requests it carried so far.
    QString log() const;

private:
    QString configure() const;

    Kind m_kind;
    QString m_upstream;
    QTemporaryDir m_dir;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

} // namespace qv::test
