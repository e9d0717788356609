#pragma once

#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// A batch (a class group of a course) that a run can be sent to.
struct LiveTestBatch {
    Q_GADGET
    QML_VALUE_TYPE(liveTestBatch)
    Q_PROPERTY(QString batchId MEMBER batchId CONSTANT)
    Q_PROPERTY(QString batchName MEMBER batchName CONSTANT)
    Q_PROPERTY(QString courseId MEMBER courseId CONSTANT)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle CONSTANT)
    Q_PROPERTY(int studentCount MEMBER studentCount CONSTANT)

public:
    QString batchId;
    QString batchName;
    QString courseId;
    QString courseTitle;
    int studentCount = 0;

    static LiveTestBatch fromJson(const QJsonObject &json);

    friend bool operator==(const LiveTestBatch &, const LiveTestBatch &) = default;
};

} // namespace qv
