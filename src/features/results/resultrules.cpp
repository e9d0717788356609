/*
 * Words and colours a finished run's results in two layers. The typed functions build pills and
 * award lines from the result data, leaving out what is absent, and the list functions turn these
 * into maps for QML without adding rules of their own. The bar's fill and its colour both come
 * from statFraction(), so they agree on values out of range. The class keeps no state; each call
 * works from its arguments and the current texts and theme.
 */
#include "features/results/resultrules.h"

#include "l10n/l10n.h"
#include "ui/displaytexts.h"
#include "ui/theme.h"

#include <QVariantMap>
#include <algorithm>

namespace qv {

namespace {

// QML looks these keys up by name, so a renamed one reads as undefined there instead of failing to
// compile.
QVariantMap pillMap(const ResultPill &pill)
{
    return {{QStringLiteral("text"), pill.text},
            {QStringLiteral("icon"), pill.icon},
            {QStringLiteral("color"), pill.color}};
}

} // namespace

ResultRules::ResultRules(QObject *parent) : QObject(parent) {}

QList<ResultPill> ResultRules::showPills(const FinishedInfo &finished, int questionCount)
{
    const L10n &t = l10n();
    // The first pill counts the leaderboard's entries and is there even when the leaderboard is
    // empty, so the list has at least one pill.
    QList<ResultPill> out{
        {t.tookPart(int(finished.leaderboard.size())), QStringLiteral("groups"), Theme::aqua()}};
    if (finished.averagePercent)
        out.append(
            {t.averageScore(percent(finished.averagePercent)), QStringLiteral("insights"), Theme::amber()});
    // A count of 0 or less drops the pill instead of showing "0 questions".
    if (questionCount > 0)
        out.append({t.questionsCount(questionCount), QStringLiteral("help_outline"), Theme::coral()});
    return out;
}

QList<ResultPill> ResultRules::resultPills(const LiveTestResult &result)
{
    const L10n &t = l10n();
    const LiveTestSession &s = result.session;
    // The joined and audience pills are added in every case, so at least two come out; the others
    // depend on the data. The order of the appends is the order of the list.
    QList<ResultPill> out;
    if (s.startedAt)
        out.append({dateTime(*s.startedAt), QStringLiteral("calendar_today"), Theme::inkMuted()});
    out.append({t.joinedOf(s.joined, s.invited), QStringLiteral("groups"), Theme::sky()});
    if (s.averagePercent)
        out.append({t.averageScore(percent(s.averagePercent)), QStringLiteral("insights"), Theme::brand()});
    // The count is taken from the questions in the result itself, unlike showPills(), which relies
    // on its caller for it.
    if (!result.questions.isEmpty())
        out.append(
            {t.questionsCount(int(result.questions.size())), QStringLiteral("help_outline"), Theme::coral()});
    if (s.isWholeCourse())
        out.append({t.allStudents(), QStringLiteral("groups"), Theme::inkMuted()});
    else
        out.append({s.batchNames.join(QStringLiteral(", ")), QStringLiteral("class"), Theme::inkMuted()});
    return out;
}

QList<AwardLine> ResultRules::awardLines(const Awards &awards)
{
    const L10n &t = l10n();
    QList<AwardLine> out;
    // An award whose value is below 1 keeps its title and name but gets an empty value text; the
    // streak follows the same rule.
    if (awards.fastest)
        out.append({QStringLiteral("fastest"), t.fastestTitle(), awards.fastest->name,
                    awards.fastest->value >= 1 ? t.fastestValue(seconds(awards.fastest->value)) : QString(),
                    QStringLiteral("bolt"), Theme::amber()});
    if (awards.streak)
        out.append({QStringLiteral("streak"), t.longestStreak(), awards.streak->name,
                    awards.streak->value >= 1 ? t.streakValue(int(awards.streak->value)) : QString(),
                    QStringLiteral("local_fire_department"), Theme::coral()});
    return out;
}

double ResultRules::statFraction(double correctPercent)
{
    // NaN fills nothing.
    if (!(correctPercent > 0))
        return 0.0;
    // Anything above 100 fills the bar and no more: 45 gives 0.45, 130 gives 1.0.
    return std::min(correctPercent, 100.0) / 100.0;
}

// The limits belong to the better colour: 70 gives 0.7 and is green, 69 is amber, 40 is still
// amber and 39 is red. NaN and negative values become 0 in statFraction() and end up red.
QColor ResultRules::statColor(double correctPercent)
{
    const double f = statFraction(correctPercent);
    if (f >= 0.7)
        return Theme::deepGreen();
    if (f >= 0.4)
        return Theme::amber();
    return Theme::dangerRed();
}

QString ResultRules::statLabel(double correctPercent)
{
    // The label is made from the value as given, not from the clamped fraction behind the bar.
    return l10n().correctPercent(percent(correctPercent));
}

QString ResultRules::statTitle(const QuestionStat &stat)
{
    // The index counts from 0, the shown number from 1.
    return QString::number(stat.index + 1) + QStringLiteral(". ") + stat.text;
}

QVariantList ResultRules::showPillList(const FinishedInfo &finished, int questionCount)
{
    QVariantList out;
    for (const ResultPill &p : showPills(finished, questionCount))
        out.append(pillMap(p));
    return out;
}

QVariantList ResultRules::resultPillList(const LiveTestResult &result)
{
    QVariantList out;
    for (const ResultPill &p : resultPills(result))
        out.append(pillMap(p));
    return out;
}

QVariantList ResultRules::awardList(const Awards &awards)
{
    // An absent award adds no map, so a reader should tell the entries apart by "kind" and not by
    // position.
    QVariantList out;
    for (const AwardLine &a : awardLines(awards))
        out.append(QVariantMap{{QStringLiteral("kind"), a.kind},
                               {QStringLiteral("label"), a.label},
                               {QStringLiteral("name"), a.name},
                               {QStringLiteral("value"), a.value},
                               {QStringLiteral("icon"), a.icon},
                               {QStringLiteral("color"), a.color}});
    return out;
}

QColor ResultRules::medalColor(LiveBadge badge)
{
    switch (badge) {
    case LiveBadge::Gold:
        return Theme::gold();
    case LiveBadge::Silver:
        return Theme::silver();
    case LiveBadge::Bronze:
        return Theme::bronze();
    case LiveBadge::None:
        // Leaves the switch for the return below, which also answers a value outside the enum.
        break;
    }
    return Theme::inkFaint();
}

QColor ResultRules::badgeInk(LiveBadge badge)
{
    switch (badge) {
    case LiveBadge::Gold:
        return Theme::goldInk();
    case LiveBadge::Silver:
        return Theme::silverInk();
    case LiveBadge::Bronze:
        return Theme::bronzeInk();
    case LiveBadge::None:
        break;
    }
    return Theme::inkMuted();
}

FinishedInfo ResultRules::finishedOf(const LiveTestResult &result)
{
    return FinishedInfo::fromResult(result);
}

} // namespace qv
