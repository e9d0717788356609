// Every record reader from arbitrary JSON: the first byte picks the reader, the rest is the document.
#include "../support/fuzzinput.h"
#include "api/answeredcount.h"
#include "api/autoinfo.h"
#include "api/autosettings.h"
#include "api/awards.h"
#include "api/finishedinfo.h"
#include "api/hostsnapshot.h"
#include "api/jsonreaders.h"
#include "api/leaderboardentry.h"
#include "api/liveoption.h"
#include "api/livequestion.h"
#include "api/livetestbatch.h"
#include "api/livetestcard.h"
#include "api/livetestresult.h"
#include "api/livetestsession.h"
#include "api/lobbyinfo.h"
#include "api/questionstat.h"
#include "api/revealinfo.h"
#include "api/studentanswer.h"

#include <QJsonObject>
#include <functional>

using namespace qv;

namespace {

// A value that is not an object becomes an empty one in toObject(), so a document such as [1]
// tests how a record reads with its fields absent.
template <typename Record> void readObject(const QJsonValue &value)
{
    (void)Record::fromJson(value.toObject());
}

// The position in this table is what the input's pick selects, so inserting or reordering entries
// sends saved inputs to other readers. Awards is given the value itself, so arrays and scalars
// reach it unchanged.
const std::function<void(const QJsonValue &)> readers[] = {
    readObject<AnsweredCount>,   readObject<AutoInfo>,       readObject<AutoSettings>,
    readObject<FinishedInfo>,    readObject<HostSnapshot>,   readObject<LeaderboardEntry>,
    readObject<LiveOption>,      readObject<LiveQuestion>,   readObject<LiveTestBatch>,
    readObject<LiveTestCard>,    readObject<LiveTestResult>, readObject<LiveTestSession>,
    readObject<LobbyInfo>,       readObject<QuestionStat>,   readObject<RevealInfo>,
    readObject<StudentAnswer>,   [](const QJsonValue &value) { (void)Awards::fromJson(value); },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    const auto &read = readers[input.pick(int(std::size(readers)))];
    // JsonReadError is the one accepted way to refuse a document; another exception leaves this
    // function and ends the run.
    try {
        read(qv::fuzz::jsonValueOf(input.rest()));
    } catch (const JsonReadError &) {
    }
    return 0;
}
