/*
 * Builds a question from JSON and works out how much answering time is left. Parsing fixes one
 * deadline, sent or computed, and the remaining time is later measured from it against server
 * time.
 */
#include "api/livequestion.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"
#include "core/serverclock.h"

namespace qv {
namespace {

// Unlike asString, this leaves a number or other kind unset instead of turning it into text.
std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

} // namespace

LiveQuestion LiveQuestion::fromJson(const QJsonObject &json)
{
    LiveQuestion q;
    q.index = asInt32(json.value(u"index"));
    q.total = asInt32(json.value(u"total"));
    q.id = asString(firstPresent(json, {u"questionId", u"id"}));
    q.text = asString(json.value(u"text"));
    q.type = parseQuestionType(json.value(u"type"));
    for (const QJsonObject &o : asMapList(json.value(u"options")))
        q.options.append(LiveOption::fromJson(o));
    q.timeLimitMs = asInt(json.value(u"timeLimitMs"));
    // Older hubs send only the start; the end is then start plus the limit.
    const qint64 startTs = asInt(json.value(u"serverStartTs"));
    // Used only if deadlineTs is missing or unreadable. A start of 1000000 and a limit of 20000
    // give 1020000; unless both are at least 1 the result is 0, which remainingMs treats as no
    // time left.
    const qint64 computed = (startTs >= 1 && q.timeLimitMs >= 1) ? startTs + q.timeLimitMs : 0;
    q.deadlineTs = asInt(json.value(u"deadlineTs"), computed);
    q.mediaKind = textOf(json.value(u"mediaKind"));
    q.mediaUrl = textOf(firstPresent(json, {u"mediaUrl", u"imageUrl"}));
    const QJsonValue passage = json.value(u"passage");
    if (passage.isString() && !passage.toString().trimmed().isEmpty())
        q.passage = passage.toString().trimmed();
    return q;
}

std::optional<QString> LiveQuestion::imageUrl() const
{
    if (!mediaUrl)
        return std::nullopt;
    // A missing kind is taken as an image. "image/png" matches once in upper case; "VIDEO" yields
    // nothing.
    if (!mediaKind || mediaKind->toUpper().contains(u"IMAGE"))
        return mediaUrl;
    return std::nullopt;
}

// The result stays between 0 and kMaxRemainingMs; an unset deadline and one already reached both
// give 0.
qint64 LiveQuestion::remainingMs(qint64 serverNowMs) const
{
    if (deadlineTs <= 0)
        return 0;
    if (serverNowMs >= deadlineTs)
        return 0;
    // Compared before subtracting, so a far-off deadline cannot overflow.
    if (serverNowMs < deadlineTs - kMaxRemainingMs)
        return kMaxRemainingMs;
    return deadlineTs - serverNowMs;
}

qint64 LiveQuestion::remainingMs() const
{
    // ServerClock is also where GraphqlClient::query notes the date of its answers.
    return remainingMs(ServerClock::nowMs());
}

QVariantList LiveQuestion::optionList() const
{
    return variantListOf(options);
}

} // namespace qv
