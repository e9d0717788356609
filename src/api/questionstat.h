#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// How the class did on one question.
struct QuestionStat {
    Q_GADGET
    QML_VALUE_TYPE(questionStat)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(double correctPercent MEMBER correctPercent CONSTANT)

public:
    int index = 0; // 0-based position in the test
    QString text;
    double correctPercent = 0.0;

    static QuestionStat fromJson(const QJsonObject &json);
    // Every object of the array, by index.
    static QList<QuestionStat> listFromJson(const QJsonValue &value);

    friend bool operator==(const QuestionStat &, const QuestionStat &) = default;
};

} // namespace qv
