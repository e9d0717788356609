#pragma once

#include "api/enums.h"

#include <QJsonObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The backend's auto mode status for a run.
struct AutoInfo {
    Q_GADGET
    QML_VALUE_TYPE(autoInfo)
    Q_PROPERTY(bool paused MEMBER paused CONSTANT)
    Q_PROPERTY(QVariant next READ nextValue CONSTANT)
    Q_PROPERTY(QVariant nextAt READ nextAtValue CONSTANT)

public:
    bool paused = false;
    std::optional<AutoStep> next; // the step the backend takes next
    std::optional<qint64> nextAt; // server time, ms since the epoch

    static AutoInfo fromJson(const QJsonObject &json);

    QVariant nextValue() const;
    QVariant nextAtValue() const;

    friend bool operator==(const AutoInfo &, const AutoInfo &) = default;
};

} // namespace qv
