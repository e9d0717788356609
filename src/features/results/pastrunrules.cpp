/*
 * Turns a stored session into the texts of its tile and into the route and payload of a tap, from
 * nothing but the session passed in. location() and extra() split on the same statuses and must
 * stay in step: a session in its lobby or running gets the run route with a RunArgs, a finished or
 * cancelled one the result route with an empty QVariant.
 */
#include "features/results/pastrunrules.h"

#include "nav/routes.h"
#include "l10n/l10n.h"
#include "live/runargs.h"
#include "ui/displaytexts.h"

namespace qv {

PastRunRules::PastRunRules(QObject *parent) : QObject(parent) {}

bool PastRunRules::isFinished(const LiveTestSession &session)
{
    return session.status == SessionStatus::Finished;
}

QString PastRunRules::audience(const LiveTestSession &session)
{
    return session.isWholeCourse() ? l10n().allStudents() : session.batchNames.join(QStringLiteral(", "));
}

QString PastRunRules::detailLine(const LiveTestSession &session)
{
    if (!session.startedAt)
        return audience(session);
    return dateTime(*session.startedAt) + QStringLiteral(" · ") + audience(session);
}

QString PastRunRules::averageText(const LiveTestSession &session)
{
    // A session that is not finished shows no average even when it carries one.
    if (session.status != SessionStatus::Finished || !session.averagePercent)
        return {};
    return l10n().averageScore(percent(session.averagePercent));
}

QString PastRunRules::location(const LiveTestSession &session)
{
    switch (session.status) {
    case SessionStatus::Finished:
    case SessionStatus::Cancelled:
        return Routes::result(session.id);
    case SessionStatus::Lobby:
    case SessionStatus::Running:
        return Routes::run(session.id);
    }
    // Reached only by a value outside the four statuses; without a default label the compiler can
    // warn when a status is added.
    return {};
}

QVariant PastRunRules::extra(const LiveTestSession &session)
{
    if (session.status != SessionStatus::Lobby && session.status != SessionStatus::Running)
        return {};
    RunArgs args;
    args.sessionId = session.id;
    args.title = session.title;
    args.questionCount = session.questionCount;
    args.invited = session.invited;
    return QVariant::fromValue(args);
}

} // namespace qv
