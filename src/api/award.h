#pragma once

#include <QJsonValue>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// One award of a finished run.
struct Award {
    Q_GADGET
    QML_VALUE_TYPE(award)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(qint64 value MEMBER value CONSTANT)

public:
    QString name; // trimmed, never empty
    // Average answer time in ms (fastest) or streak length; 0 when the award came as plain text.
    qint64 value = 0;

    // Takes a plain name text or an object with a "name"; anything else is no award.
    static std::optional<Award> parse(const QJsonValue &json);

    friend bool operator==(const Award &, const Award &) = default;
};

} // namespace qv
