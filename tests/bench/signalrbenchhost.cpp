// Serves the benchmark hub at /hub on a free loopback port, for clients in other processes.
// Prints "HUB <url>" on stdout, then serves until stdin closes.
#include "benchhub.h"
#include "httpserver.h"
#include "signalrhub.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qv::HttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "bench_signalr_host: cannot listen on loopback\n");
        return 1;
    }
    qv::SignalrHub hub(&server, QStringLiteral("/hub"));
    qv::scriptBenchHub(hub);
    std::printf("HUB %s/hub\n", qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
