#pragma once

#include "autosettings.h"
#include "livetestbatch.h"
#include "livetestcard.h"
#include "livetestresult.h"
#include "livetestsession.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The teacher's side of the backend's live test API. Every operation raises NetworkException,
// GraphqlException or SessionExpiredException; a missing root field is no error (empty lists, defaults, 0).
// A QObject so that screens take it as a typed property (`api: App.liveTestApi`) and can tell when it has gone.
class LiveTestApi : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")

public:
    using QObject::QObject;

    virtual QCoro::Task<QList<LiveTestCard>> liveTests() = 0;
    virtual QCoro::Task<QList<LiveTestBatch>> batches(QString testId) = 0;
    virtual QCoro::Task<QList<LiveTestSession>> sessions(int take) = 0;
    virtual QCoro::Task<LiveTestResult> result(QString sessionId) = 0;
    // The audience is either whole courses (courseIds may be empty for a one-course test) or chosen batches.
    virtual QCoro::Task<LiveTestSession> start(QString testId, std::optional<AutoSettings> autoSettings,
                                               bool wholeCourse = false, QStringList courseIds = {},
                                               QStringList batchIds = {}) = 0;
    // How many students were invited again.
    virtual QCoro::Task<int> inviteAgain(QString sessionId) = 0;
    // The run's report, byte for byte.
    virtual QCoro::Task<QByteArray> reportCsv(QString sessionId) = 0;
};

} // namespace qv
