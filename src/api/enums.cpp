/*
 * Turns loosely spelled backend texts into enum values. Each parser first gets an upper-cased text
 * from upperText, then compares it with the known spellings and ends in a fallback, so a new
 * backend value does not fail here but takes that fallback.
 */
#include "api/enums.h"

#include "api/jsonreaders.h"

namespace qv {
namespace {

// The upper-cased text form; an absent value reads as "NULL" so it falls to the default.
QString upperText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("NULL");
    return asString(value).toUpper();
}

} // namespace

// An unknown or absent status counts as Running. Both spellings of cancelled are accepted.
SessionStatus parseSessionStatus(const QJsonValue &value)
{
    const QString t = upperText(value);
    if (t == u"LOBBY")
        return SessionStatus::Lobby;
    if (t == u"FINISHED")
        return SessionStatus::Finished;
    if (t == u"CANCELLED" || t == u"CANCELED")
        return SessionStatus::Cancelled;
    return SessionStatus::Running;
}

LiveBadge parseLiveBadge(const QJsonValue &value)
{
    const QString t = upperText(value);
    if (t == u"GOLD")
        return LiveBadge::Gold;
    if (t == u"SILVER")
        return LiveBadge::Silver;
    if (t == u"BRONZE")
        return LiveBadge::Bronze;
    return LiveBadge::None;
}

// Keeps only the letters A to Z before comparing, so separators do not matter: "multiple-choice"
// becomes MULTIPLECHOICE and gives Multi, "true_false" becomes TRUEFALSE. Spellings in the lists
// below must therefore be letters only. Anything else is Single.
QuestionType parseQuestionType(const QJsonValue &value)
{
    QString t;
    for (const QChar c : upperText(value)) {
        if (c >= u'A' && c <= u'Z')
            t.append(c);
    }
    if (t == u"MULTI" || t == u"MULTICHOICE" || t == u"MULTIPLE" || t == u"MULTIPLECHOICE" ||
        t == u"MCQMULTI")
        return QuestionType::Multi;
    if (t == u"TRUEFALSE" || t == u"TF" || t == u"BOOLEAN")
        return QuestionType::TrueFalse;
    if (t == u"NUMERIC" || t == u"NUMBER" || t == u"INTEGER")
        return QuestionType::Numeric;
    return QuestionType::Single;
}

// Unlike the other parsers this one has no default step: an unknown or absent text gives an empty
// optional, so no step is made up.
std::optional<AutoStep> parseAutoStep(const QJsonValue &value)
{
    const QString t = upperText(value);
    if (t == u"START")
        return AutoStep::Start;
    if (t == u"REVEAL")
        return AutoStep::Reveal;
    if (t == u"NEXT")
        return AutoStep::Next;
    if (t == u"FINISH")
        return AutoStep::Finish;
    return std::nullopt;
}

} // namespace qv
