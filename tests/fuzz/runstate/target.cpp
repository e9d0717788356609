// Hub events and snapshots, in any order, through the run state: apply and fromSnapshot.
#include "../support/fuzzinput.h"
#include "api/hostsnapshot.h"
#include "api/jsonreaders.h"
#include "live/hostevent.h"
#include "live/runstate.h"

using namespace qv;

namespace {

// The index is the step number: with ten names, 0 to 9 send that event, 10 reads a snapshot and 11
// changes the connection. Adding a name shifts the last two.
const QString names[] = {
    QStringLiteral("lobby"),    QStringLiteral("question"), QStringLiteral("answered"),
    QStringLiteral("locked"),   QStringLiteral("revealed"), QStringLiteral("finished"),
    QStringLiteral("cancelled"), QStringLiteral("auto"),    QStringLiteral("Question"),
    QStringLiteral("unknown"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    // Taking off 5 lets both numbers start below zero: a pick of 0 gives -5.
    RunState state = RunState::initial(QStringLiteral("session"), QStringLiteral("title"), input.pick(60) - 5,
                                       input.pick(60) - 5);
    while (!input.empty()) {
        const int step = input.pick(int(std::size(names)) + 2);
        // Taken before the step is looked at, so a connection step uses up a piece it ignores,
        // then its own byte.
        const QJsonValue payload = qv::fuzz::jsonValueOf(input.piece());
        if (step == int(std::size(names))) {
            state = RunState::fromSnapshot(state, HostSnapshot::fromJson(payload.toObject()));
            continue;
        }
        if (step == int(std::size(names)) + 1) {
            state = RunState::apply(state, ConnectionEvent{input.byte() % 2 == 0});
            continue;
        }
        (void)serverNowOf(payload);
        // The state is replaced only once apply returns, so a refused payload leaves it unchanged
        // for the next step.
        try {
            if (const std::optional<HostEvent> event = readHostEvent(names[step], payload))
                state = RunState::apply(state, *event);
        } catch (const JsonReadError &) {
        }
    }
    return 0;
}
