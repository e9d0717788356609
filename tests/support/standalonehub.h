#pragma once

#include <QString>
#include <functional>

namespace qv {

class SignalrHub;

// Serves a hub at `path` on a free loopback port for clients in other processes: prints "HUB <url>" and
// "PORT <n>" on stdout, then serves until stdin closes. `script` adds the hub's methods. Returns the exit
// code.
int serveHubUntilInputCloses(int argc, char **argv, const char *programName, const QString &path,
                             const std::function<void(SignalrHub &)> &script);

} // namespace qv
