// Serves the scripted conformance hub on a free loopback port for clients run by hand or by benchmarks.
// Prints "PORT <n>" and "HUB <url>" on stdout, then serves until stdin closes.
#include "httpserver.h"
#include "scriptedhub.h"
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
        std::fprintf(stderr, "signalr_test_host: cannot listen on loopback\n");
        return 1;
    }
    qv::SignalrHub hub(&server, QStringLiteral("/hubs/test"));
    qv::scriptConformanceHub(hub);
    std::printf("PORT %d\nHUB %s/hubs/test\n", server.port(), qPrintable(server.baseUrl().toString()));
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
