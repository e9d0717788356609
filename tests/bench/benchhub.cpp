/*
 * Registers the two handlers on the given hub; Flood captures it by reference and sends its ticks
 * before returning the count as the result.
 */
#include "benchhub.h"

#include "signalrhub.h"

namespace qv {

void scriptBenchHub(SignalrHub &hub)
{
    hub.addMethod("Echo", [](const SignalrHubCall &call) { return call.arguments.at(0); });
    hub.addMethod("Flood", [&hub](const SignalrHubCall &call) {
        const int count = call.arguments.at(0).toInt();
        for (int i = 0; i < count; ++i)
            hub.sendToConnection(call.connectionId, "tick", {i, "payload"});
        return QJsonValue(count);
    });
}

} // namespace qv
