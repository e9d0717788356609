// The body of a negotiation answer.
#include "../support/fuzzinput.h"
#include "live/signalr/negotiateresponse.h"
#include "live/signalr/signalrexception.h"

using namespace qv::signalr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const NegotiateResponse answer = NegotiateResponse::fromJson(qv::fuzz::bytesOf(data, size));
        for (const NegotiateResponse::Transport &transport : answer.availableTransports)
            (void)transportFromName(transport.name);
        if (answer.isRedirect() && !answer.url.isValid())
            abort(); // a redirect must name a usable address
    } catch (const SignalrException &) {
    }
    return 0;
}
