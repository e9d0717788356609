/*
 * Translates between the text records of the JSON hub protocol and HubMessage values. Incoming
 * text goes through parseObject() and then through the rules of its message type or of the
 * handshake; whatever breaks them becomes a SignalrException. Outgoing messages are built as JSON
 * objects and all leave through record(), which adds the separator. The functions keep no state,
 * so the caller has to know whether the handshake is still due and pick checkHandshakeResponse()
 * or fromJson() accordingly.
 */
#include "hubmessage.h"

#include "signalrexception.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qv::signalr {

namespace {

QJsonObject parseObject(const QString &record)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(record.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw SignalrException(QStringLiteral("Invalid hub message: %1").arg(error.errorString()));
    if (!doc.isObject())
        throw SignalrException(QStringLiteral("Invalid hub message: not a JSON object"));
    return doc.object();
}

// A missing key, a value of another type and an empty text all fail alike, because an absent key
// reads as Undefined, which is not a string. Callers can therefore use an empty field to mean
// "none".
QString nonEmptyString(const QJsonObject &o, QLatin1String key, const char *typeName)
{
    const QJsonValue v = o.value(key);
    if (!v.isString() || v.toString().isEmpty())
        throw SignalrException(
            QStringLiteral("Invalid payload for %1 message.").arg(QLatin1String(typeName)));
    return v.toString();
}

QString record(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + RecordSeparator;
}

} // namespace

HubMessage HubMessage::fromJson(const QString &text)
{
    const QJsonObject o = parseObject(text);
    const QJsonValue type = o.value(QLatin1String("type"));
    if (!type.isDouble())
        throw SignalrException(QStringLiteral("Invalid payload."));
    HubMessage m;
    // A number that is not whole, such as 1.5, converts to 0 and takes the default branch like an
    // unknown type.
    m.type = type.toInt();
    switch (m.type) {
    case Invocation: {
        m.target = nonEmptyString(o, QLatin1String("target"), "Invocation");
        // Without an id the server expects no answer. An id that is present but empty is an error
        // rather than a second way of saying "none".
        if (o.contains(QLatin1String("invocationId")))
            m.invocationId = nonEmptyString(o, QLatin1String("invocationId"), "Invocation");
        const QJsonValue args = o.value(QLatin1String("arguments"));
        // Missing arguments count as an empty list, while null or any other value that is not an
        // array is refused.
        if (!args.isUndefined() && !args.isArray())
            throw SignalrException(QStringLiteral("Invalid payload for Invocation message."));
        m.arguments = args.toArray();
        break;
    }
    case StreamItem:
        m.invocationId = nonEmptyString(o, QLatin1String("invocationId"), "StreamItem");
        if (!o.contains(QLatin1String("item")))
            throw SignalrException(QStringLiteral("Invalid payload for StreamItem message."));
        m.result = o.value(QLatin1String("item"));
        break;
    case Completion: {
        m.invocationId = nonEmptyString(o, QLatin1String("invocationId"), "Completion");
        const bool hasResult = o.contains(QLatin1String("result"));
        // Error and result exclude each other. {"type":3,"invocationId":"1"} leaves the result
        // Undefined, for a void method, whereas "result":null gives a Null value, so the two stay
        // distinguishable.
        if (o.contains(QLatin1String("error"))) {
            m.error = nonEmptyString(o, QLatin1String("error"), "Completion");
            if (hasResult)
                throw SignalrException(QStringLiteral("Invalid payload for Completion message."));
        } else if (hasResult) {
            m.result = o.value(QLatin1String("result"));
        }
        break;
    }
    case Close: {
        // Unlike in a Completion, the error may be null or empty here; absent, null and empty all
        // end up as an empty text.
        const QJsonValue error = o.value(QLatin1String("error"));
        if (!error.isUndefined() && !error.isNull() && !error.isString())
            throw SignalrException(QStringLiteral("Invalid payload for Close message."));
        m.error = error.toString();
        // Reconnecting needs an explicit true: a missing or non-boolean value counts as false.
        m.allowReconnect = o.value(QLatin1String("allowReconnect")).toBool(false);
        break;
    }
    default:
        // Ping, messages of features not used here and types added later: nothing to read.
        break;
    }
    return m;
}

QString HubMessage::handshakeRequest()
{
    return record(
        QJsonObject{{QStringLiteral("protocol"), QStringLiteral("json")}, {QStringLiteral("version"), 1}});
}

QString HubMessage::invocation(const QString &invocationId, const QString &target,
                               const QJsonArray &arguments)
{
    QJsonObject o{{QStringLiteral("type"), Invocation},
                  {QStringLiteral("target"), target},
                  {QStringLiteral("arguments"), arguments}};
    // The key is left out for an empty id, which tells the server not to send a Completion.
    if (!invocationId.isEmpty())
        o.insert(QStringLiteral("invocationId"), invocationId);
    return record(o);
}

QString HubMessage::completion(const QString &invocationId, const QJsonValue &result)
{
    // An Undefined result drops the "result" key, since QJsonObject does not store Undefined
    // values. The record then reports success without a value.
    return record(QJsonObject{{QStringLiteral("type"), Completion},
                              {QStringLiteral("invocationId"), invocationId},
                              {QStringLiteral("result"), result}});
}

QString HubMessage::completionError(const QString &invocationId, const QString &error)
{
    return record(QJsonObject{{QStringLiteral("type"), Completion},
                              {QStringLiteral("invocationId"), invocationId},
                              {QStringLiteral("error"), error}});
}

QString HubMessage::ping()
{
    return record(QJsonObject{{QStringLiteral("type"), Ping}});
}

QString HubMessage::close()
{
    return record(QJsonObject{{QStringLiteral("type"), Close}});
}

void HubMessage::checkHandshakeResponse(const QString &text)
{
    QJsonObject o;
    try {
        o = parseObject(text);
    } catch (const SignalrException &e) {
        throw SignalrException(QStringLiteral("Error parsing handshake response: %1").arg(e.message()));
    }
    // A successful answer is an object without "type" and "error", such as {}. A "type" key means
    // that an ordinary hub message came first.
    if (o.contains(QLatin1String("type")))
        throw SignalrException(QStringLiteral("Expected a handshake response from the server."));
    // The presence of the key decides, so an error that is not a text still refuses the handshake,
    // with an empty reason.
    if (o.contains(QLatin1String("error")))
        throw SignalrException(QStringLiteral("Server returned handshake error: %1")
                                   .arg(o.value(QLatin1String("error")).toString()));
}

} // namespace qv::signalr
