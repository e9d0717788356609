/*
 * Describes a runnable test as a value that fromJson fills in C++ and QML reads through
 * properties. Fields that may be absent are optionals here, so QML gets them through the
 * converting getters instead of directly.
 */
#pragma once

#include "api/autosettings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// One live test that the teacher may run.
struct LiveTestCard {
    // Q_GADGET ends in a private section, so the `public:` after the properties is needed for C++
    // to reach the fields.
    Q_GADGET
    QML_VALUE_TYPE(liveTestCard)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QStringList courseIds MEMBER courseIds CONSTANT)
    Q_PROPERTY(QStringList courseTitles MEMBER courseTitles CONSTANT)
    Q_PROPERTY(QString subjectTitle READ subjectTitleText CONSTANT)
    Q_PROPERTY(int questionCount MEMBER questionCount CONSTANT)
    Q_PROPERTY(int secondsPerQuestion MEMBER secondsPerQuestion CONSTANT)
    Q_PROPERTY(int runs MEMBER runs CONSTANT)
    Q_PROPERTY(QVariant lastRunAt READ lastRunAtValue CONSTANT)
    Q_PROPERTY(qv::AutoSettings autoSettings MEMBER autoSettings CONSTANT)

public:
    QString id;
    QString title;
    QStringList courseIds;
    QStringList courseTitles; // parallel to courseIds
    std::optional<QString> subjectTitle;
    int questionCount = 0;
    int secondsPerQuestion = 0;
    int runs = 0;
    std::optional<QDateTime> lastRunAt;
    AutoSettings autoSettings;

    static LiveTestCard fromJson(const QJsonObject &json);

    // An unset subject reaches QML as an empty string.
    QString subjectTitleText() const { return subjectTitle.value_or(QString()); }
    QVariant lastRunAtValue() const;

    // Compares every field, the auto settings included.
    friend bool operator==(const LiveTestCard &, const LiveTestCard &) = default;
};

} // namespace qv
