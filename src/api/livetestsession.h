/*
 * Describes a run as a value filled by fromJson and read by QML through constant properties. The
 * start time and the average may be unknown, so they are optionals in C++ and QVariants in QML.
 */
#pragma once

#include "api/enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// One run of a live test.
struct LiveTestSession {
    Q_GADGET
    QML_VALUE_TYPE(liveTestSession)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(qv::SessionStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant startedAt READ startedAtValue CONSTANT)
    Q_PROPERTY(QStringList batchNames MEMBER batchNames CONSTANT)
    Q_PROPERTY(int invited MEMBER invited CONSTANT)
    Q_PROPERTY(int joined MEMBER joined CONSTANT)
    Q_PROPERTY(QVariant averagePercent READ averagePercentValue CONSTANT)
    Q_PROPERTY(int questionCount MEMBER questionCount CONSTANT)
    Q_PROPERTY(bool wholeCourse MEMBER wholeCourse CONSTANT)
    Q_PROPERTY(bool isWholeCourse READ isWholeCourse CONSTANT)

public:
    QString id;
    QString title;
    // Applies to a default-built session; fromJson replaces it with whatever parseSessionStatus
    // returns.
    SessionStatus status = SessionStatus::Running;
    std::optional<QDateTime> startedAt;
    QStringList batchNames;
    int invited = 0;
    int joined = 0;
    std::optional<double> averagePercent;
    int questionCount = 0;
    // The flag as it was sent. isWholeCourse() also looks at the batch names, so it can be true
    // while this is false.
    bool wholeCourse = false;

    static LiveTestSession fromJson(const QJsonObject &json);

    // A run without named batches went to the whole course.
    bool isWholeCourse() const { return wholeCourse || batchNames.isEmpty(); }
    QVariant startedAtValue() const;
    QVariant averagePercentValue() const;

    // Compares the sent fields, so two runs can differ here yet agree on isWholeCourse().
    friend bool operator==(const LiveTestSession &, const LiveTestSession &) = default;
};

} // namespace qv
