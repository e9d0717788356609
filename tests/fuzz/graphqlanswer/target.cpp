// Answers of the GraphQL endpoint: status, "date" header and body, read as the client reads them, and the
// message a screen would show for a refused one.
#include "../support/fuzzinput.h"
#include "api/graphqlanswer.h"
#include "api/graphqlexception.h"
#include "api/messageof.h"
#include "api/networkexception.h"
#include "live/serverclock.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    HttpAnswer answer;
    answer.status = input.byte() * 4 + input.pick(4);
    answer.date = input.piece();
    answer.body = input.rest();
    ServerClock::reset();
    ServerClock::note(answer.date);
    try {
        (void)graphqlData(answer);
    } catch (const GraphqlException &error) {
        if (messageOf(error).isEmpty())
            abort();
    } catch (const NetworkException &error) {
        if (messageOf(error).isEmpty())
            abort();
    }
    return 0;
}
