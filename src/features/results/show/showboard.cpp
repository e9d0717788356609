/*
 * Lays out a leaderboard for the results show, splitting it into podium columns and the rows below
 * them. ShowSequenceModel decides how many of each there are, and every item gets a step number
 * that runs against its rank, so the best place carries the highest. QML passes the leaderboard as
 * a QVariantList, which entriesOf() unpacks first, and gets maps back. The entries must already be
 * in rank order, since places are taken from positions.
 */
#include "features/results/show/showboard.h"

#include "features/results/show/showsequencemodel.h"
#include "ui/theme.h"

#include <QVariantMap>

namespace qv {

ShowBoard::ShowBoard(QObject *parent) : QObject(parent) {}

QList<PodiumColumn> ShowBoard::podium(const QList<LeaderboardEntry> &leaderboard)
{
    const int places = ShowSequenceModel::podiumPlacesFor(int(leaderboard.size()));
    // Place counts from 1 and the arrays from 0, so places must not exceed three or the number of
    // entries. With three places raisedAt is 1 for the third, 2 for the second and 3 for the
    // winner; with two it is 1 and 2.
    auto column = [&](int place) {
        static const double fractions[] = {0.48, 0.34, 0.24};
        const QColor colors[] = {Theme::gold(), Theme::silver(), Theme::bronze()};
        return PodiumColumn{.entry = leaderboard.at(place - 1),
                            .place = place,
                            .heightFraction = fractions[place - 1],
                            .color = colors[place - 1],
                            .raisedAt = places - place + 1};
    };
    // The order is second, first, third, which puts the winner in the middle of a full podium.
    QList<PodiumColumn> out;
    if (places >= 2)
        out.append(column(2));
    if (places >= 1)
        out.append(column(1));
    if (places >= 3)
        out.append(column(3));
    return out;
}

QList<RankRow> ShowBoard::rankRows(const QList<LeaderboardEntry> &leaderboard)
{
    // The rows start after the podium's entries, so this count must not exceed what is left there,
    // as at() demands a valid index. With four rows shownAt runs 4, 3, 2, 1 from the top, giving
    // the lowest rank the first step.
    const int count = ShowSequenceModel::rankRowsFor(int(leaderboard.size()));
    QList<RankRow> out;
    for (int i = 0; i < count; ++i)
        out.append({.entry = leaderboard.at(ShowSequenceModel::MaxPodiumPlaces + i), .shownAt = count - i});
    return out;
}

QList<LeaderboardEntry> ShowBoard::entriesOf(const QVariantList &leaderboard)
{
    QList<LeaderboardEntry> out;
    // A value that is no entry is skipped, and those after it move up a place.
    for (const QVariant &v : leaderboard)
        if (v.canConvert<LeaderboardEntry>())
            out.append(v.value<LeaderboardEntry>());
    return out;
}

QVariantList ShowBoard::podiumColumns(const QVariantList &leaderboard)
{
    QVariantList out;
    for (const PodiumColumn &c : podium(entriesOf(leaderboard)))
        out.append(QVariantMap{{QStringLiteral("entry"), QVariant::fromValue(c.entry)},
                               {QStringLiteral("place"), c.place},
                               {QStringLiteral("heightFraction"), c.heightFraction},
                               {QStringLiteral("color"), c.color},
                               {QStringLiteral("raisedAt"), c.raisedAt}});
    return out;
}

QVariantList ShowBoard::rankRowList(const QVariantList &leaderboard)
{
    QVariantList out;
    for (const RankRow &r : rankRows(entriesOf(leaderboard)))
        out.append(QVariantMap{{QStringLiteral("entry"), QVariant::fromValue(r.entry)},
                               {QStringLiteral("shownAt"), r.shownAt}});
    return out;
}

} // namespace qv
