/*
 * Stands in for the live test API with fields that a test sets beforehand and reads afterwards.
 * Starts, repeat invitations and report requests are recorded before they are answered, so a held
 * or failed call still shows. The remaining calls end in a std::logic_error that names the call.
 */
#include "support/recordinglivetestapi.h"

#include <QCoroSignal>
#include <stdexcept>

namespace qv::test {
namespace {

[[noreturn]] void notScripted(const char *what)
{
    throw std::logic_error(std::string("RecordingLiveTestApi: ") + what + " is not scripted");
}

} // namespace

QCoro::Task<QList<LiveTestCard>> RecordingLiveTestApi::liveTests()
{
    notScripted("liveTests");
    // Never reached, but co_return makes this a coroutine, so the exception is kept in the task
    // and surfaces where the task is awaited.
    co_return {};
}

QCoro::Task<QList<LiveTestBatch>> RecordingLiveTestApi::batches(QString)
{
    notScripted("batches");
    co_return {};
}

QCoro::Task<QList<LiveTestSession>> RecordingLiveTestApi::sessions(int)
{
    notScripted("sessions");
    co_return {};
}

QCoro::Task<LiveTestResult> RecordingLiveTestApi::result(QString)
{
    notScripted("result");
    co_return {};
}

QCoro::Task<LiveTestSession> RecordingLiveTestApi::start(QString testId, std::optional<AutoSettings> autoSettings,
                                                         bool wholeCourse, QStringList courseIds,
                                                         QStringList batchIds)
{
    starts.append(StartCall{testId, autoSettings, wholeCourse, courseIds, batchIds});
    // The failure and the answer are read after the wait, so a test can still set them while a
    // start is held.
    if (holdStarts)
        co_await qCoro(this, &RecordingLiveTestApi::startsReleased);
    if (startFailure)
        std::rethrow_exception(startFailure);
    LiveTestSession answer = startAnswer;
    co_return answer;
}

void RecordingLiveTestApi::releaseStarts()
{
    // Cleared before the signal, so a start made by a resumed caller is not held again.
    holdStarts = false;
    emit startsReleased();
}

QCoro::Task<int> RecordingLiveTestApi::inviteAgain(QString sessionId)
{
    inviteAgainRequests.append(sessionId);
    co_return invitedAgain;
}

QCoro::Task<QByteArray> RecordingLiveTestApi::reportCsv(QString sessionId)
{
    reportRequests.append(sessionId);
    if (reportFailure)
        std::rethrow_exception(reportFailure);
    // A copy: handed to co_return as it is, the member would be moved from.
    QByteArray answer = report;
    co_return answer;
}

} // namespace qv::test
