#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace qv::signalr {

// Any failure of the hub connection: negotiation, transports, handshake, protocol, closing.
class SignalrException : public std::exception {
public:
    explicit SignalrException(QString message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The server answered an invocation with an error; the message is the server's text unchanged.
class HubException : public SignalrException {
public:
    using SignalrException::SignalrException;
};

// Negotiation answered with an HTTP status other than 200 (0: no HTTP answer at all).
class NegotiateException : public SignalrException {
public:
    NegotiateException(QString message, int statusCode);
    int statusCode() const { return m_statusCode; }

private:
    int m_statusCode;
};

// An invocation could not complete because its connection closed first.
class ConnectionClosedException : public SignalrException {
public:
    using SignalrException::SignalrException;
};

} // namespace qv::signalr
