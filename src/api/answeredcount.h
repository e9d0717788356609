#pragma once

#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

namespace qv {

// How many have answered the current question, out of how many could.
struct AnsweredCount {
    Q_GADGET
    QML_VALUE_TYPE(answeredCount)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(int of MEMBER of CONSTANT)

public:
    int count = 0;
    int of = 0;

    static AnsweredCount fromJson(const QJsonObject &json);

    friend bool operator==(const AnsweredCount &, const AnsweredCount &) = default;
};

} // namespace qv
