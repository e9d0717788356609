// Serves the scripted conformance hub at /hubs/test for clients run by hand or by benchmarks, until stdin
// closes.
#include "scriptedhub.h"
#include "support/standalonehub.h"

int main(int argc, char **argv)
{
    return qv::serveHubUntilInputCloses(argc, argv, "signalr_test_host", QStringLiteral("/hubs/test"),
                                        qv::scriptConformanceHub);
}
