/*
 * Holds one student's answer as a plain value that C++ fills through fromJson() and QML reads
 * through constant properties.
 */
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// One student's answer, listed after a reveal.
struct StudentAnswer {
    Q_GADGET
    QML_VALUE_TYPE(studentAnswer)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QStringList optionIds MEMBER optionIds CONSTANT)
    Q_PROPERTY(QVariant numeric READ numericValue CONSTANT)
    Q_PROPERTY(bool correct MEMBER correct CONSTANT)
    Q_PROPERTY(int points MEMBER points CONSTANT)

public:
    QString name;
    QStringList optionIds;
    std::optional<double> numeric; // the number given to a numeric question
    bool correct = false;
    int points = 0;

    static StudentAnswer fromJson(const QJsonObject &json);

    // QML cannot read a std::optional directly, so the numeric property goes through this getter
    // instead of the member.
    QVariant numericValue() const;

    // Compares every field, so an answer without a number differs from one whose number is 0.
    friend bool operator==(const StudentAnswer &, const StudentAnswer &) = default;
};

} // namespace qv
