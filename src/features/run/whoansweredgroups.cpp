/*
 * Turns a question and its reveal into labelled, coloured groups of student chips, and those
 * groups into maps for QML. Each option's group is filled by scanning the reveal's answers, a
 * number question adds two groups split by correctness, and the students without an answer come
 * last. Nothing is kept between calls.
 */
#include "features/run/whoansweredgroups.h"

#include "features/run/stagenumber.h"
#include "l10n/l10n.h"
#include "ui/theme.h"

#include <QVariantMap>

namespace qv {
namespace {

// A typed 0 counts as an answer, because presence is tested and not the value.
bool hasAnswer(const StudentAnswer &answer)
{
    return !answer.optionIds.isEmpty() || answer.numeric.has_value();
}

// The letter follows the option's place in the question: position 2 stays C even when its group
// moves to the front. A student who chose two options gets a chip in both groups.
AnswerGroup optionGroup(const LiveOption &option, int position, bool right, const RevealInfo &reveal)
{
    AnswerGroup group;
    group.label = QString(QChar(u'A' + position)) + QStringLiteral(" · ") + option.text;
    group.color = right ? Theme::correctGreen() : Theme::coral();
    for (const StudentAnswer &answer : reveal.answers) {
        if (answer.optionIds.contains(option.id))
            group.chips.append(answerChipText(answer));
    }
    return group;
}

} // namespace

QString answerChipText(const StudentAnswer &answer)
{
    // Points win over the typed number, so 42 typed for 120 points shows only the points.
    if (answer.points >= 1)
        return answer.name + QStringLiteral("  +") + QString::number(answer.points);
    if (answer.numeric)
        return answer.name + QStringLiteral(" · ") + stageNumber(*answer.numeric);
    return answer.name;
}

QList<AnswerGroup> whoAnsweredGroups(const LiveQuestion &question, const RevealInfo &reveal)
{
    QList<AnswerGroup> groups;
    // With options A to D and only C right, the two passes give C, A, B, D.
    for (int pass = 0; pass < 2; ++pass) {
        const bool wantRight = pass == 0;
        for (int i = 0; i < question.options.size(); ++i) {
            const LiveOption &option = question.options.at(i);
            if (reveal.correctOptionIds.contains(option.id) == wantRight)
                groups.append(optionGroup(option, i, wantRight, reveal));
        }
    }
    if (question.type == QuestionType::Numeric) {
        // These headings show the reveal's own counts, not the number of chips gathered below.
        AnswerGroup right{l10n().correctCount(reveal.correctCount), Theme::correctGreen(), {}};
        AnswerGroup wrong{l10n().wrongCount(reveal.wrongCount), Theme::coral(), {}};
        for (const StudentAnswer &answer : reveal.answers) {
            if (hasAnswer(answer))
                (answer.correct ? right : wrong).chips.append(answerChipText(answer));
        }
        groups.append(right);
        groups.append(wrong);
    }
    AnswerGroup none{l10n().noAnswerHeader(), Theme::stageMuted(), {}};
    for (const StudentAnswer &answer : reveal.answers) {
        if (!hasAnswer(answer))
            none.chips.append(answerChipText(answer));
    }
    groups.append(none);
    return groups;
}

QVariantList whoAnsweredVariant(const QList<AnswerGroup> &groups)
{
    QVariantList list;
    list.reserve(groups.size());
    for (const AnswerGroup &group : groups) {
        list.append(QVariantMap{{QStringLiteral("label"), group.label},
                                {QStringLiteral("color"), group.color},
                                {QStringLiteral("count"), int(group.chips.size())},
                                {QStringLiteral("chips"), group.chips}});
    }
    return list;
}

} // namespace qv
