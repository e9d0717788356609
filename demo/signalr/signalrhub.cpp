#include "signalrhub.h"

#include "httpserver.h"

namespace qv {

SignalrHub::SignalrHub(HttpServer *server, const QString &path, SignalrHubOptions options, QObject *parent)
    : QObject(parent), m_server(server), m_path(path), m_options(options)
{
}

SignalrHub::~SignalrHub() = default;

void SignalrHub::addMethod(const QString &, MethodHandler) {}
void SignalrHub::addAsyncMethod(const QString &, AsyncMethodHandler) {}
bool SignalrHub::sendToConnection(const QString &, const QString &, const QJsonArray &)
{
    return false;
}
void SignalrHub::sendToGroup(const QString &, const QString &, const QJsonArray &) {}
void SignalrHub::sendToAll(const QString &, const QJsonArray &) {}
QString SignalrHub::invokeOnConnection(const QString &, const QString &, const QJsonArray &)
{
    return {};
}
void SignalrHub::addToGroup(const QString &, const QString &) {}
void SignalrHub::removeFromGroup(const QString &, const QString &) {}
QStringList SignalrHub::groupMembers(const QString &) const
{
    return {};
}
QStringList SignalrHub::connectionIds() const
{
    return {};
}
QString SignalrHub::userOf(const QString &) const
{
    return {};
}
std::optional<SignalrTransport> SignalrHub::transportOf(const QString &) const
{
    return {};
}
void SignalrHub::closeConnection(const QString &, const QString &, bool) {}
void SignalrHub::dropConnection(const QString &) {}
void SignalrHub::dropAll() {}
void SignalrHub::setStalled(const QString &, bool) {}
void SignalrHub::sendRaw(const QString &, const QByteArray &) {}
void SignalrHub::sendGarbage(const QString &) {}

} // namespace qv
