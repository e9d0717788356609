#pragma once

#include "api/award.h"

#include <QJsonValue>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The pair of awards of a run.
struct Awards {
    Q_GADGET
    QML_VALUE_TYPE(awards)
    Q_PROPERTY(QVariant fastest READ fastestValue CONSTANT)
    Q_PROPERTY(QVariant streak READ streakValue CONSTANT)

public:
    std::optional<Award> fastest;
    std::optional<Award> streak;

    // Any JSON value; one that is not an object gives no awards.
    static Awards fromJson(const QJsonValue &json);

    QVariant fastestValue() const;
    QVariant streakValue() const;

    friend bool operator==(const Awards &, const Awards &) = default;
};

} // namespace qv
