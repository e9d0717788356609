#pragma once

#include "api/studentanswer.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The right answer of a question and how the class answered.
struct RevealInfo {
    Q_GADGET
    QML_VALUE_TYPE(revealInfo)
    Q_PROPERTY(QString questionId MEMBER questionId CONSTANT)
    Q_PROPERTY(QStringList correctOptionIds MEMBER correctOptionIds CONSTANT)
    Q_PROPERTY(QVariant correctNumeric READ correctNumericValue CONSTANT)
    Q_PROPERTY(int correctCount MEMBER correctCount CONSTANT)
    Q_PROPERTY(int wrongCount MEMBER wrongCount CONSTANT)
    Q_PROPERTY(int noAnswerCount MEMBER noAnswerCount CONSTANT)
    Q_PROPERTY(QVariantList answers READ answerList CONSTANT)

public:
    QString questionId; // "" when not sent
    QStringList correctOptionIds;
    std::optional<double> correctNumeric;
    int correctCount = 0;
    int wrongCount = 0;
    int noAnswerCount = 0;
    QList<StudentAnswer> answers;

    static RevealInfo fromJson(const QJsonObject &json);

    // The answers that picked the option, in the order sent, each once.
    QList<StudentAnswer> pickedBy(const QString &optionId) const;
    Q_INVOKABLE QVariantList pickedByList(const QString &optionId) const;

    QVariant correctNumericValue() const;
    QVariantList answerList() const;

    friend bool operator==(const RevealInfo &, const RevealInfo &) = default;
};

} // namespace qv
