/*
 * Reads a test card from JSON and prepares its last run time for QML. Most missing fields take
 * plain defaults, while the subject and the last run stay unset.
 */
#include "api/livetestcard.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

LiveTestCard LiveTestCard::fromJson(const QJsonObject &json)
{
    LiveTestCard c;
    c.id = asString(json.value(u"id"));
    c.title = asString(json.value(u"title"));
    c.courseIds = asStringList(json.value(u"courseIds"));
    c.courseTitles = asStringList(json.value(u"courseTitles"));
    const QJsonValue subject = json.value(u"subjectTitle");
    // A blank subject counts as none; trimming serves the test only, and the title is stored as it
    // came.
    if (subject.isString() && !subject.toString().trimmed().isEmpty())
        c.subjectTitle = subject.toString();
    c.questionCount = asInt32(json.value(u"questionCount"));
    c.secondsPerQuestion = asInt32(json.value(u"secondsPerQuestion"));
    c.runs = asInt32(json.value(u"runs"));
    c.lastRunAt = asDate(json.value(u"lastRunAt"));
    // The auto settings sit at the card's top level.
    c.autoSettings = AutoSettings::fromJson(json);
    return c;
}

QVariant LiveTestCard::lastRunAtValue() const
{
    return variantOf(lastRunAt);
}

} // namespace qv
