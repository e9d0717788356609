#include "demobackend.h"

#include "authservice.h"
#include "demohttpserver.h"
#include "demoworld.h"
#include "graphqlservice.h"
#include "questionimages.h"
#include "runengine.h"
#ifdef QV_DEMO_HAS_HUB
#include "livehub.h"
#endif

#include <QHostAddress>
#include <QTcpServer>

namespace qv::demo {

const QString DemoBackend::hubPath = QStringLiteral("/hubs/study/livetest");
const QString DemoBackend::demoPassword = QStringLiteral("quorvant-demo");

DemoBackend::DemoBackend(const DemoOptions &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_world(std::make_unique<DemoWorld>(DemoWorld::seeded(options.seed, options.classSize))),
      m_images(std::make_unique<QuestionImages>()),
      m_auth(std::make_unique<AuthService>(m_world.get(), options)),
      m_engine(new RunEngine(m_world.get(), options, this)),
      m_graphql(std::make_unique<GraphqlService>(m_world.get(), m_engine, m_auth.get())),
      m_server(new DemoHttpServer([this](const HttpRequest &r) { return route(r); }, this))
{
    m_engine->seedRuns();
#ifdef QV_DEMO_HAS_HUB
    m_hub = new LiveHub(m_engine, m_auth.get(), m_server, this);
#endif
}

DemoBackend::~DemoBackend() = default;

bool DemoBackend::start(QString *error)
{
    const QHostAddress address(m_options.host);
    if (address.isNull()) {
        if (error)
            *error = QStringLiteral("Not an IP address: %1").arg(m_options.host);
        return false;
    }
    m_port = m_server->listen(address, m_options.port);
    if (m_port == 0 && error) {
        const auto servers = m_server->servers();
        *error = QStringLiteral("Cannot listen on %1:%2%3")
                     .arg(m_options.host)
                     .arg(m_options.port)
                     .arg(servers.isEmpty() ? QString()
                                            : QStringLiteral(": ") + servers.constFirst()->errorString());
    }
    return m_port != 0;
}

QUrl DemoBackend::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_options.host);
    url.setPort(m_port);
    return url;
}

QString DemoBackend::banner() const
{
    const QString base = baseUrl().toString();
    return QStringLiteral("Quorvant demo backend listening on %1\n"
                          "  auth service  %1/auth/v1\n"
                          "  GraphQL       %1/graphql\n"
                          "  live test hub %1%2\n"
                          "Demo sign-ins, all with the password \"%3\":\n"
                          "  teacher@demo.test      two coachings, may host live tests\n"
                          "  viewer@demo.test       one coaching, may not host live tests\n"
                          "  nocoaching@demo.test   belongs to no coaching\n"
                          "  unconfirmed@demo.test  email not confirmed yet\n")
        .arg(base, hubPath, demoPassword);
}

HttpReply DemoBackend::route(const HttpRequest &request)
{
    const QString &path = request.path;
    if (path == QLatin1String("/auth/v1/token"))
        return m_auth->token(request);
    if (path == QLatin1String("/auth/v1/logout"))
        return m_auth->logout(request);
    if (path == QLatin1String("/graphql"))
        return m_graphql->handle(request);

    // Segments are split before decoding, so an id holding an encoded slash stays one segment.
    const QStringList segments = path.split(u'/');
    if (segments.size() == 6 && segments[1] == QLatin1String("study") && segments[2] == QLatin1String("v1") &&
        segments[3] == QLatin1String("live-tests") && segments[5] == QLatin1String("report.csv"))
        return report(request, QUrl::fromPercentEncoding(segments[4].toUtf8()));
    if (segments.size() == 4 && segments[1] == QLatin1String("media") &&
        segments[2] == QLatin1String("questions"))
        return media(request, QUrl::fromPercentEncoding(segments[3].toUtf8()));
    if (path == hubPath || path.startsWith(hubPath + u'/'))
        return HttpReply::json(
            503, {{QStringLiteral("message"), QStringLiteral("The live test hub is not available.")}});
    return HttpReply::json(404, {{QStringLiteral("message"), QStringLiteral("Not found: %1").arg(path)}});
}

HttpReply DemoBackend::report(const HttpRequest &request, const QString &runId)
{
    if (request.method != "GET")
        return HttpReply::json(405, {{QStringLiteral("message"), QStringLiteral("Use GET.")}});
    const auto caller = m_auth->verify(request.bearerToken());
    if (!caller)
        return HttpReply::json(401,
                               {{QStringLiteral("message"), QStringLiteral("Sign in to download reports.")}});
    const LiveRun *run = m_engine->run(runId);
    if (!run || run->companyId != caller->companyId)
        return HttpReply::json(404,
                               {{QStringLiteral("message"), QStringLiteral("Live test run not found.")}});
    if (run->status != LiveRun::Status::Finished)
        return HttpReply::json(404, {{QStringLiteral("message"),
                                      QStringLiteral("This run has no report: it has not finished.")}});
    HttpReply reply{200, "text/csv; charset=utf-8", run->reportCsv(), {}};
    reply.headers.append({QByteArray("Content-Disposition"),
                          "attachment; filename=\"live-test-" + run->id.toUtf8() + ".csv\""});
    return reply;
}

HttpReply DemoBackend::media(const HttpRequest &request, const QString &fileName)
{
    if (request.method != "GET" && request.method != "HEAD")
        return HttpReply::json(405, {{QStringLiteral("message"), QStringLiteral("Use GET.")}});
    const QByteArray png = m_images->png(fileName);
    if (png.isEmpty())
        return HttpReply::json(404, {{QStringLiteral("message"), QStringLiteral("No such image.")}});
    return {200, "image/png", request.method == "HEAD" ? QByteArray() : png, {}};
}

} // namespace qv::demo
