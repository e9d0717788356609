// Hub frames as the client receives them: text in frames of any size, cut into records, the first read as
// the handshake answer and the rest as hub messages.
#include "../support/fuzzinput.h"
#include "live/signalr/hubmessage.h"
#include "live/signalr/recordbuffer.h"
#include "live/signalr/signalrexception.h"

#include <QJsonDocument>
#include <QStringList>

using namespace qv::signalr;

namespace {

// Cutting the text in frames must not change the records it holds.
QStringList recordsOf(const QString &text)
{
    QStringList records = text.split(RecordSeparator);
    records.removeLast(); // the unfinished tail, empty when the text ends in a separator
    return records;
}

void checkInvocationRoundTrip(const HubMessage &message)
{
    if (message.type != HubMessage::Invocation || message.target.isEmpty())
        return;
    QString encoded = HubMessage::invocation(message.invocationId, message.target, message.arguments);
    if (!encoded.endsWith(RecordSeparator))
        abort();
    encoded.chop(1);
    const HubMessage again = HubMessage::fromJson(encoded);
    if (again.target != message.target || again.arguments != message.arguments ||
        again.invocationId != message.invocationId)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    RecordBuffer buffer;
    QString all;
    QStringList taken;
    while (!input.empty()) {
        const QString frame = QString::fromUtf8(input.piece());
        all += frame;
        buffer.append(frame);
        QString record;
        while (buffer.takeOne(&record))
            taken << record;
    }
    if (taken != recordsOf(all))
        abort();

    for (qsizetype i = 0; i < taken.size(); ++i) {
        try {
            if (i == 0) {
                HubMessage::checkHandshakeResponse(taken[i]);
                continue;
            }
            const HubMessage message = HubMessage::fromJson(taken[i]);
            checkInvocationRoundTrip(message);
        } catch (const SignalrException &) {
        }
    }
    return 0;
}
