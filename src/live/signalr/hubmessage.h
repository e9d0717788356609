#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

namespace qv::signalr {

inline constexpr QChar RecordSeparator = QChar(0x1e);

// One record of the JSON hub protocol, as read from the server.
struct HubMessage {
    enum Type {
        Invocation = 1,
        StreamItem = 2,
        Completion = 3,
        StreamInvocation = 4,
        CancelInvocation = 5,
        Ping = 6,
        Close = 7,
        Ack = 8,
        Sequence = 9,
    };

    int type = 0;
    QString invocationId; // empty: none
    QString target;
    QJsonArray arguments;
    QJsonValue result = QJsonValue::Undefined; // Undefined: no result (void)
    QString error;                             // Completion and Close; empty: none
    bool allowReconnect = false;

    // Parses one record without its separator. Throws SignalrException for a record that is not valid JSON
    // or breaks the rules of its type; unknown types are returned as they are, for the caller to skip.
    static HubMessage fromJson(const QString &text);

    // Records ready to send, each ending in the record separator.
    static QString handshakeRequest();
    static QString invocation(const QString &invocationId, const QString &target,
                              const QJsonArray &arguments);
    static QString completion(const QString &invocationId, const QJsonValue &result);
    static QString completionError(const QString &invocationId, const QString &error);
    static QString ping();
    static QString close();

    // Checks the server's first record; throws SignalrException with the reason when it refuses.
    static void checkHandshakeResponse(const QString &text);
};

} // namespace qv::signalr
