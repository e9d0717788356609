#pragma once

#include "demooptions.h"
#include "demoreply.h"
#include "httprequest.h"

#include <QObject>
#include <QUrl>
#include <memory>

namespace qv {
class HttpServer;
class SignalrHub;
} // namespace qv

namespace qv::demo {

class AuthService;
class DemoWorld;
class GraphqlService;
class LiveHub;
class QuestionImages;
class RunEngine;

// The whole demo backend on one port: auth service, GraphQL, reports, question images and the live test
// hub, over seeded data with a simulated class. Tests start it in-process with port 0.
class DemoBackend : public QObject {
    Q_OBJECT
public:
    explicit DemoBackend(const DemoOptions &options, QObject *parent = nullptr);
    ~DemoBackend() override;

    // Listens on the configured host and port only; on failure gives false and sets error.
    bool start(QString *error = nullptr);
    quint16 port() const;
    // "http://host:port", the base of every address the program uses.
    QUrl baseUrl() const;
    const DemoOptions &options() const { return m_options; }
    // What the executable prints on start: the address and the demo sign-ins.
    QString banner() const;

    DemoWorld &world() { return *m_world; }
    RunEngine &engine() { return *m_engine; }
    AuthService &auth() { return *m_auth; }
    HttpServer &httpServer() { return *m_server; }
    SignalrHub &hub();

    static const QString hubPath;
    static const QString demoPassword;

private:
    HttpResponse report(const HttpRequest &request);
    HttpResponse media(const HttpRequest &request);

    DemoOptions m_options;
    std::unique_ptr<DemoWorld> m_world;
    std::unique_ptr<QuestionImages> m_images;
    std::unique_ptr<AuthService> m_auth;
    RunEngine *m_engine;
    std::unique_ptr<GraphqlService> m_graphql;
    HttpServer *m_server;
    LiveHub *m_hub;
};

} // namespace qv::demo
