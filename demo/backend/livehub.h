#pragma once

#include "signalrhuboptions.h"

#include <QObject>

namespace qv {
class HttpServer;
class SignalrHub;
struct SignalrHubCall;
} // namespace qv

namespace qv::demo {

class AuthService;
class RunEngine;

// The live test hub: the host's commands go to the run engine, the engine's messages go to the hosts of
// the run. Only the teacher who started a run may host it.
class LiveHub : public QObject {
    Q_OBJECT
public:
    LiveHub(RunEngine *engine, AuthService *auth, HttpServer *server, const QString &path,
            const SignalrHubOptions &options, QObject *parent = nullptr);

    SignalrHub &signalrHub() { return *m_hub; }

    static QString groupOf(const QString &runId);

private:
    void addCommand(const QString &name);

    RunEngine *m_engine;
    SignalrHub *m_hub;
};

} // namespace qv::demo
