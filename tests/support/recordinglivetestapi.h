#pragma once

#include "api/livetestapi.h"

#include <QList>
#include <exception>

namespace qv::test {

// A live test API for view models: keeps every start and report request, answers them as scripted, and
// can hold a start until the test lets it go; invitations again answer `invitedAgain`. The lists are not
// scripted: asking for one fails.
class RecordingLiveTestApi : public LiveTestApi {
    Q_OBJECT
public:
    struct StartCall {
        QString testId;
        std::optional<AutoSettings> autoSettings;
        bool wholeCourse = false;
        QStringList courseIds;
        QStringList batchIds;
    };

    using LiveTestApi::LiveTestApi;

    QCoro::Task<QList<LiveTestCard>> liveTests() override;
    QCoro::Task<QList<LiveTestBatch>> batches(QString testId) override;
    QCoro::Task<QList<LiveTestSession>> sessions(int take) override;
    QCoro::Task<LiveTestResult> result(QString sessionId) override;
    QCoro::Task<LiveTestSession> start(QString testId, std::optional<AutoSettings> autoSettings,
                                       bool wholeCourse = false, QStringList courseIds = {},
                                       QStringList batchIds = {}) override;
    QCoro::Task<int> inviteAgain(QString sessionId) override;
    QCoro::Task<QByteArray> reportCsv(QString sessionId) override;

    QList<StartCall> starts;
    // What a start answers, or the failure it raises when set.
    LiveTestSession startAnswer;
    std::exception_ptr startFailure;
    // While set, a start waits for releaseStarts().
    bool holdStarts = false;
    void releaseStarts();

    QStringList inviteAgainRequests;
    int invitedAgain = 0;

    QStringList reportRequests;
    QByteArray report;
    std::exception_ptr reportFailure;

signals:
    void startsReleased();
};

} // namespace qv::test
