/*
 * Wraps a hub in a small console program whose address is announced on stdout and whose life is
 * tied to stdin.
 */
#include "standalonehub.h"

#include "httpserver.h"
#include "signalrhub.h"
#include "support/inputwatch.h"

#include <QCoreApplication>
#include <cstdio>

namespace qv {

int serveHubUntilInputCloses(int argc, char **argv, const char *programName, const QString &path,
                             const std::function<void(SignalrHub &)> &script)
{
    QCoreApplication app(argc, argv);
    HttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "%s: cannot listen on loopback\n", programName);
        return 1;
    }
    SignalrHub hub(&server, path);
    // The methods are in place before a client can learn the address.
    script(hub);
    std::printf("HUB %s%s\nPORT %d\n", qPrintable(server.baseUrl().toString()), qPrintable(path),
                server.port());
    // Output to a pipe is buffered, so the parent process could otherwise wait forever.
    std::fflush(stdout);

    test::quitWhenInputCloses(app);
    return app.exec();
}

} // namespace qv
