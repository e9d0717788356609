#pragma once

#include "api/awards.h"
#include "api/leaderboardentry.h"

#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

struct LiveTestResult;

// The outcome shown when a run ends.
struct FinishedInfo {
    Q_GADGET
    QML_VALUE_TYPE(finishedInfo)
    Q_PROPERTY(QVariantList leaderboard READ leaderboardList CONSTANT)
    Q_PROPERTY(qv::Awards awards MEMBER awards CONSTANT)
    Q_PROPERTY(QVariant averagePercent READ averagePercentValue CONSTANT)

public:
    QList<LeaderboardEntry> leaderboard; // by rank
    Awards awards;
    std::optional<double> averagePercent;

    static FinishedInfo fromJson(const QJsonObject &json);
    // A stored result, to replay the results show of a past run.
    static FinishedInfo fromResult(const LiveTestResult &result);

    QVariantList leaderboardList() const;
    QVariant averagePercentValue() const;

    friend bool operator==(const FinishedInfo &, const FinishedInfo &) = default;
};

} // namespace qv
