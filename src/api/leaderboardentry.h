#pragma once

#include "api/enums.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// One student's line in the results.
struct LeaderboardEntry {
    Q_GADGET
    QML_VALUE_TYPE(leaderboardEntry)
    Q_PROPERTY(int rank MEMBER rank CONSTANT)
    Q_PROPERTY(QString studentId MEMBER studentId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int points MEMBER points CONSTANT)
    Q_PROPERTY(int correct MEMBER correct CONSTANT)
    Q_PROPERTY(int answered MEMBER answered CONSTANT)
    Q_PROPERTY(qint64 totalMs MEMBER totalMs CONSTANT)
    Q_PROPERTY(qv::LiveBadge badge MEMBER badge CONSTANT)

public:
    int rank = 0; // 1 is first
    QString studentId;
    QString name;
    int points = 0;
    int correct = 0;
    int answered = 0;
    qint64 totalMs = 0;
    LiveBadge badge = LiveBadge::None;

    static LeaderboardEntry fromJson(const QJsonObject &json);
    // Every object of the array, by rank; the backend's order is not relied on.
    static QList<LeaderboardEntry> listFromJson(const QJsonValue &value);

    friend bool operator==(const LeaderboardEntry &, const LeaderboardEntry &) = default;
};

} // namespace qv
