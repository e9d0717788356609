// Answers to long polls: a status and a body per poll. Bodies of 200 answers are the hub's records, in
// order; any other answer is described for the log.
#include "../support/fuzzinput.h"
#include "live/signalr/hubmessage.h"
#include "live/signalr/httpoutcome.h"
#include "live/signalr/recordbuffer.h"
#include "live/signalr/signalrexception.h"

using namespace qv::signalr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    RecordBuffer buffer;
    bool handshakeDone = false;
    while (!input.empty()) {
        HttpOutcome outcome;
        const int kind = input.pick(4);
        outcome.status = kind == 0 ? 200 : kind == 1 ? 204 : kind == 2 ? 0 : 100 + input.pick(500);
        outcome.reason = QString::fromUtf8(input.piece());
        outcome.body = input.piece();
        if (outcome.status == 0) {
            outcome.error = QNetworkReply::NetworkError(input.pick(500));
            outcome.errorString = QString::fromUtf8(input.piece());
        }
        if (!outcome.isOk()) {
            if (outcome.describe().isEmpty())
                abort(); // a failure always says something in the log
            continue;
        }
        buffer.append(QString::fromUtf8(outcome.body));
        QString record;
        while (buffer.takeOne(&record)) {
            try {
                if (!handshakeDone) {
                    HubMessage::checkHandshakeResponse(record);
                    handshakeDone = true;
                    continue;
                }
                (void)HubMessage::fromJson(record);
            } catch (const SignalrException &) {
            }
        }
    }
    return 0;
}
