#pragma once

#include "signalrhuboptions.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv::demo {

// How the demo backend is started: where it listens and how the simulated class behaves.
struct DemoOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8787; // 0 picks a free port
    quint32 seed = 7;
    int tokenTtlSeconds = 3600;
    // How long a used refresh token may be presented again (as the hosted service allows by default); tests
    // set 0 to see reuse refused at once.
    int refreshReuseSeconds = 10;
    // Factor on the simulated students' delays (joining, answering); 0 makes them immediate.
    double pace = 1.0;
    // Factor on the run's own timings (question time, auto waits), so tests can run whole runs quickly.
    double timeScale = 1.0;
    int classSize = 24;
    QString apikey = QStringLiteral("qv_publishable_demo_key_0000000000000000000000");
    // Timings and limits of the live test hub; tests shorten the keep-alive (not on the command line). Its
    // initializer lets a designated list name only the options it changes.
    SignalrHubOptions hubOptions{};

    static constexpr int maxClassSize = 1000;

    // Reads the command line (program name first). On a bad option gives nothing and sets error.
    static std::optional<DemoOptions> fromArguments(const QStringList &arguments, QString *error);
};

} // namespace qv::demo
