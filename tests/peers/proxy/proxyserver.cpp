/*
 * Runs a real proxy program as a child process on a loopback port, with its settings and logs in a
 * temporary folder. start() picks the port, writes what configure() builds from it, launches the
 * program and polls the port until a connection succeeds. url() and configure() both read m_port,
 * which is 0 until start() sets it, so the address means something only after that call. log()
 * reads the request log that the written settings place in the same folder.
 */
#include "proxyserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace qv::test {

namespace {

// Port 0 lets the system choose an unused port. The probe closes when it goes out of scope, which
// frees the number for the proxy to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A file that cannot be opened reads as an empty string, so start() can join cache.log and
// error.log without asking which of them this kind of proxy writes.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

ProxyServer::ProxyServer(Kind kind, QString upstream) : m_kind(kind), m_upstream(std::move(upstream))
{
    // The proxies drop root rights to their own users, which must write their logs here.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther);
}

ProxyServer::~ProxyServer()
{
    // m_process is null if start() was not called or failed before launching. The process gets 5 s
    // to end by itself and is then killed; this runs before the members go, so the folder is
    // removed after the wait.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
}

QString ProxyServer::program(Kind kind)
{
    switch (kind) {
    case Kind::Tunnelling:
        return QStringLiteral("tinyproxy");
    case Kind::RefusingTunnels:
        return QStringLiteral("squid");
    case Kind::Buffering:
        return QStringLiteral("nginx");
    }
    return {};
}

QString ProxyServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString ProxyServer::configure() const
{
    const QString dir = m_dir.path();
    switch (m_kind) {
    case Kind::Tunnelling:
        // No ConnectPort line: CONNECT goes to any port.
        return QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 600\nUser nobody\nGroup nogroup\n"
                              "LogFile \"%2/proxy.log\"\nLogLevel Info\nPidFile \"%2/proxy.pid\"\n"
                              "MaxClients 100\nAllow 127.0.0.1\n")
            .arg(m_port)
            .arg(dir);
    case Kind::RefusingTunnels:
        // Squid takes the first http_access line that matches, so the CONNECT refusal must stand
        // before the line that allows loopback clients. The zero shutdown lifetime keeps squid
        // from waiting for open connections when the destructor terminates it.
        return QStringLiteral("http_port 127.0.0.1:%1\nvisible_hostname qv-test-proxy\n"
                              "acl CONNECT method CONNECT\nacl here src 127.0.0.0/8\n"
                              "http_access deny CONNECT\nhttp_access allow here\nhttp_access deny all\n"
                              "cache deny all\ncache_mem 8 MB\nworkers 1\n"
                              "access_log stdio:%2/proxy.log\ncache_log %2/cache.log\n"
                              "pid_filename %2/proxy.pid\ncoredump_dir %2\nshutdown_lifetime 0 seconds\n"
                              "dns_nameservers 127.0.0.1\n")
            .arg(m_port)
            .arg(dir);
    // With daemon and master_process off, nginx stays the one process that QProcess started.
    // X-Accel-Buffering is ignored so that the server behind it cannot switch buffering off by
    // that header. The port fills %1 first, then the two-argument arg() fills %2 and %3 together.
    case Kind::Buffering:
        // Answers are read whole into large buffers before any of it goes on to the client.
        return QStringLiteral(
                   "daemon off;\nmaster_process off;\nworker_processes 1;\npid %2/proxy.pid;\n"
                   "error_log %2/error.log info;\nevents { worker_connections 256; }\n"
                   "http {\n  access_log %2/proxy.log;\n  client_body_temp_path %2/body;\n"
                   "  proxy_temp_path %2/temp;\n  fastcgi_temp_path %2/fastcgi;\n  uwsgi_temp_path "
                   "%2/uwsgi;\n"
                   "  scgi_temp_path %2/scgi;\n  server {\n    listen 127.0.0.1:%1;\n    location / {\n"
                   "      proxy_pass http://%3;\n      proxy_set_header Host $http_host;\n"
                   "      proxy_http_version 1.1;\n      proxy_ignore_headers X-Accel-Buffering;\n"
                   "      proxy_set_header Connection \"\";\n      proxy_buffering on;\n"
                   "      proxy_buffer_size 1m;\n      proxy_buffers 8 1m;\n      proxy_busy_buffers_size "
                   "2m;\n"
                   "      proxy_max_temp_file_size 0;\n      proxy_read_timeout 600s;\n    }\n  }\n}\n")
            .arg(m_port)
            .arg(dir, m_upstream);
    }
    return {};
}

bool ProxyServer::start(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = freePort();
    const QString config = m_dir.filePath(QStringLiteral("proxy.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configure().toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    // Closing flushes the buffered text, so the proxy finds the whole configuration when it
    // starts.
    file.close();

    const QString name = program(m_kind);
    // Given a list of folders, findExecutable searches these instead of PATH, which for ordinary
    // users often lacks the sbin folders.
    const QString path =
        QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                              QStringLiteral("/sbin"), QStringLiteral("/bin")});
    if (path.isEmpty()) {
        *error = QStringLiteral("%1 is not installed").arg(name);
        return false;
    }
    QStringList arguments;
    // tinyproxy's -d and squid's -N keep them in the foreground, as "daemon off" does for nginx,
    // so that m_process stands for the proxy itself and not for a launcher that exits.
    switch (m_kind) {
    case Kind::Tunnelling:
        arguments = {QStringLiteral("-d"), QStringLiteral("-c"), config};
        break;
    case Kind::RefusingTunnels:
        arguments = {QStringLiteral("-N"), QStringLiteral("-f"), config};
        break;
    case Kind::Buffering:
        // -e names the error log that nginx uses before it has read its configuration, and -p
        // makes the temporary folder its prefix.
        arguments = {QStringLiteral("-c"), config,
                     QStringLiteral("-p"), m_dir.path(),
                     QStringLiteral("-e"), m_dir.filePath(QStringLiteral("error.log"))};
        break;
    }
    m_process = std::make_unique<QProcess>();
    // Merged channels let the failure message below include what the proxy wrote to standard
    // error.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(m_dir.path());
    m_process->start(path, arguments);
    if (!m_process->waitForStarted(5000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(name, m_process->errorString());
        return false;
    }
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning) {
            *error = QStringLiteral("%1 stopped at once: %2%3")
                         .arg(name, QString::fromUtf8(m_process->readAll()),
                              readAll(m_dir.filePath(QStringLiteral("cache.log"))) +
                                  readAll(m_dir.filePath(QStringLiteral("error.log"))));
            return false;
        }
        // Started does not yet mean listening, so each turn tries a fresh connection for up to 200
        // ms and pauses 100 ms after a failure. The successful probe sends nothing and closes on
        // return.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    *error = QStringLiteral("%1 did not listen on port %2 within 20 s").arg(name).arg(m_port);
    return false;
}

// All three configurations name their request log proxy.log, so no switch on the kind is needed.
// Each call reads the file anew, and gives an empty string if it is not there.
QString ProxyServer::log() const
{
    return readAll(m_dir.filePath(QStringLiteral("proxy.log")));
}

} // namespace qv::test
