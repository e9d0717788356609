// Answers of the GraphQL endpoint: status, "date" header and body, read as the client reads them, and the
// message a screen would show for a refused one.
#include "../support/answerinput.h"
#include "api/graphqlanswer.h"
#include "api/graphqlexception.h"
#include "core/networkexception.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    try {
        (void)graphqlData(qv::fuzz::takeHttpAnswer(input));
    } catch (const GraphqlException &error) {
        qv::fuzz::checkShownMessage(error);
    } catch (const NetworkException &error) {
        qv::fuzz::checkShownMessage(error);
    }
    return 0;
}
