// A server-sent event stream arriving in pieces: the events read must not depend on where it was cut.
#include "../support/fuzzinput.h"
#include "live/signalr/eventstreamreader.h"

using namespace qv::signalr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    EventStreamReader pieces;
    QByteArray all;
    QStringList events;
    while (!input.empty()) {
        const QByteArray piece = input.piece();
        all += piece;
        events += pieces.feed(piece);
    }
    EventStreamReader whole;
    if (whole.feed(all) != events)
        abort();
    return 0;
}
