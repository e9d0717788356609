/*
 * Builds a live test card's text lines: the run count, followed by the relative time of the last
 * run if there is one, and the joined course titles.
 */
#include "features/home/livetesttext.h"

#include "l10n/l10n.h"
#include "ui/displaytexts.h"

namespace qv {

LiveTestText::LiveTestText(QObject *parent) : QObject(parent) {}

QString LiveTestText::runFacts(const LiveTestCard &card)
{
    QString text = l10n().runsCount(card.runs);
    if (card.lastRunAt)
        text += QStringLiteral(" · ") + l10n().lastRun(relativeTime(*card.lastRunAt));
    return text;
}

QString LiveTestText::courseLine(const LiveTestCard &card)
{
    return card.courseTitles.join(QStringLiteral(" · "));
}

} // namespace qv
