/*
 * Turns a named hub message and its JSON argument into one HostEvent, and reads the server time
 * out of such a payload. The name picks the record type, that type reads the JSON, and a second
 * function wraps the throwing reader, logging a failure instead of passing it on. Nothing is kept
 * between calls.
 */
#include "live/hostevent.h"

#include "api/jsonreaders.h"

#include <QDebug>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcHub, "qv.live.hub")
}

namespace qv {

std::optional<HostEvent> readHostEvent(const QString &name, const QJsonValue &payload)
{
    const QJsonObject json = asMap(payload).value_or(QJsonObject());
    // The name is lowered once, so the literals below must stay lower case: "Locked" and "LOCKED"
    // both match u"locked".
    const QString kind = name.toLower();
    if (kind == u"lobby")
        return LobbyEvent{LobbyInfo::fromJson(json)};
    if (kind == u"question")
        return QuestionEvent{LiveQuestion::fromJson(json)};
    if (kind == u"answered")
        return AnsweredEvent{AnsweredCount::fromJson(json)};
    if (kind == u"locked")
        return LockedEvent{asString(json.value(u"questionId"))};
    if (kind == u"revealed")
        return RevealedEvent{RevealInfo::fromJson(json)};
    if (kind == u"finished")
        return FinishedEvent{FinishedInfo::fromJson(json)};
    if (kind == u"cancelled")
        return CancelledEvent{};
    if (kind == u"auto")
        return AutoEvent{AutoInfo::fromJson(json)};
    return std::nullopt;
}

std::optional<HostEvent> parseHostEvent(const QString &name, const QJsonValue &payload)
{
    try {
        return readHostEvent(name, payload);
    } catch (const std::exception &error) {
        qCDebug(lcHub).noquote() << QStringLiteral("Live test hub: ") + name +
                                        QStringLiteral(" unreadable: ") + QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

std::optional<qint64> serverNowOf(const QJsonValue &payload)
{
    const auto json = asMap(payload);
    if (!json || !json->contains(u"serverNow"))
        return std::nullopt;
    // A serverNow that is present but unreadable counts as absent; exceptions of other types pass
    // through.
    try {
        return asInt(json->value(u"serverNow"));
    } catch (const JsonReadError &) {
        return std::nullopt;
    }
}

} // namespace qv
