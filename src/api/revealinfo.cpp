/*
 * Turns the JSON of a reveal into a value, keeping the students' answers in the order sent, and
 * offers it to QML through variant getters that wrap the typed fields.
 */
#include "api/revealinfo.h"

#include "api/gadgetvalues.h"
#include "api/jsonreaders.h"

namespace qv {

RevealInfo RevealInfo::fromJson(const QJsonObject &json)
{
    RevealInfo r;
    r.questionId = asString(json.value(u"questionId"));
    r.correctOptionIds = asStringList(json.value(u"correctOptionIds"));
    // The number is accepted under either key; without a usable one the optional is meant to stay
    // distinct from a real 0.
    r.correctNumeric = asDouble(firstPresent(json, {u"correctNumeric", u"correctValue"}));
    r.correctCount = asInt32(json.value(u"correctCount"));
    r.wrongCount = asInt32(json.value(u"wrongCount"));
    r.noAnswerCount = asInt32(json.value(u"noAnswerCount"));
    for (const QJsonObject &o : asMapList(json.value(u"answers")))
        r.answers.append(StudentAnswer::fromJson(o));
    return r;
}

QList<StudentAnswer> RevealInfo::pickedBy(const QString &optionId) const
{
    QList<StudentAnswer> out;
    for (const StudentAnswer &a : answers) {
        // Testing for membership adds an answer once even if its optionIds repeat the option; an
        // answer with several options is found under each of them.
        if (a.optionIds.contains(optionId))
            out.append(a);
    }
    return out;
}

QVariantList RevealInfo::pickedByList(const QString &optionId) const
{
    return variantListOf(pickedBy(optionId));
}

QVariant RevealInfo::correctNumericValue() const
{
    return variantOf(correctNumeric);
}

QVariantList RevealInfo::answerList() const
{
    return variantListOf(answers);
}

} // namespace qv
