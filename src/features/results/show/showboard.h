#pragma once

#include "api/leaderboardentry.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// One column of the podium, as drawn from left to right.
struct PodiumColumn {
    LeaderboardEntry entry;
    int place = 1;               // 1 for the winner, by position in the leaderboard, not by rank
    double heightFraction = 0.0; // of the podium's full height
    QColor color;
    int raisedAt = 1; // the column is up once this many places are revealed

    friend bool operator==(const PodiumColumn &, const PodiumColumn &) = default;
};

// One rank row beside the podium, top (position 4) first.
struct RankRow {
    LeaderboardEntry entry;
    int shownAt = 1; // the row is in once this many rows are revealed (they come in from the bottom)

    friend bool operator==(const RankRow &, const RankRow &) = default;
};

// What the show's podium and rank column hold for a leaderboard sorted by rank.
class ShowBoard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShowBoard(QObject *parent = nullptr);

    // Second place, first, third: as many as there are entries, up to three.
    static QList<PodiumColumn> podium(const QList<LeaderboardEntry> &leaderboard);
    // Positions 4 to 10.
    static QList<RankRow> rankRows(const QList<LeaderboardEntry> &leaderboard);

    // For QML: lists of { entry, place, heightFraction, color, raisedAt } and { entry, shownAt }.
    Q_INVOKABLE static QVariantList podiumColumns(const QVariantList &leaderboard);
    Q_INVOKABLE static QVariantList rankRowList(const QVariantList &leaderboard);

    static QList<LeaderboardEntry> entriesOf(const QVariantList &leaderboard);
};

} // namespace qv
