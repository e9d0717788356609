/*
 * Builds two text lines of a live test tile from its card; the time of the last run is added only
 * when the card has one.
 */
#include "features/home/livetestfacts.h"

#include "l10n/l10n.h"
#include "ui/formatters.h"

namespace qv {

LiveTestFacts::LiveTestFacts(QObject *parent) : QObject(parent) {}

QString LiveTestFacts::runFacts(const LiveTestCard &card)
{
    QString text = l10n().runsCount(card.runs);
    if (card.lastRunAt)
        text += QStringLiteral(" · ") + l10n().lastRun(relativeTime(*card.lastRunAt));
    return text;
}

QString LiveTestFacts::courseLine(const LiveTestCard &card)
{
    return card.courseTitles.join(QStringLiteral(" · "));
}

} // namespace qv
