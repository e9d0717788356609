/*
 * Holds an answer option as a plain value that C++ fills through fromJson and QML reads through
 * constant properties.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// One answer option of a question.
struct LiveOption {
    Q_GADGET
    QML_VALUE_TYPE(liveOption)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString id;
    QString text;

    static LiveOption fromJson(const QJsonObject &json);

    // Two options are equal only when both id and text match.
    friend bool operator==(const LiveOption &, const LiveOption &) = default;
};

} // namespace qv
