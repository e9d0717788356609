// Serves the benchmark hub at /hub for clients in other processes, until stdin closes.
#include "benchhub.h"
#include "support/standalonehub.h"

int main(int argc, char **argv)
{
    return qv::serveHubUntilInputCloses(argc, argv, "bench_signalr_host", QStringLiteral("/hub"),
                                        qv::scriptBenchHub);
}
