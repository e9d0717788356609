/*
 * Gathers the session, leaderboard, question statistics and awards of a run into one comparable
 * value. C++ works with the typed lists, while QML reads the same data through getters that build
 * a QVariantList.
 */
#pragma once

#include "api/awards.h"
#include "api/leaderboardentry.h"
#include "api/livetestsession.h"
#include "api/questionstat.h"

#include <QJsonObject>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The full result of one run.
struct LiveTestResult {
    Q_GADGET
    QML_VALUE_TYPE(liveTestResult)
    Q_PROPERTY(qv::LiveTestSession session MEMBER session CONSTANT)
    Q_PROPERTY(QVariantList leaderboard READ leaderboardList CONSTANT)
    Q_PROPERTY(QVariantList questions READ questionList CONSTANT)
    Q_PROPERTY(qv::Awards awards MEMBER awards CONSTANT)

public:
    LiveTestSession session;
    QList<LeaderboardEntry> leaderboard; // by rank
    QList<QuestionStat> questions;       // by index
    Awards awards;

    static LiveTestResult fromJson(const QJsonObject &json);

    // The list is built anew on each call, so a caller that loops should keep the result.
    QVariantList leaderboardList() const;
    QVariantList questionList() const;

    friend bool operator==(const LiveTestResult &, const LiveTestResult &) = default;
};

} // namespace qv
