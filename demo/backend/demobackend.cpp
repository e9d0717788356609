/*
 * Puts the demo services together behind one HTTP server and turns requests into calls on them.
 * The constructor builds the shared world first, then the services that work on it, and registers
 * the routes; the port opens only when start() listens. Each route registered here passes through
 * stamped(), which adds headers to whatever the handler answers. Reports and question images are
 * answered in this class: report() asks the auth service who is calling and the engine for the
 * run, and media() looks up the picture.
 */
#include "demobackend.h"

#include "authservice.h"
#include "demoworld.h"
#include "graphqlservice.h"
#include "httpserver.h"
#include "livehub.h"
#include "questionimages.h"
#include "runengine.h"

#include <QDateTime>
#include <QHostAddress>
#include <QLocale>

namespace qv::demo {

const QString DemoBackend::hubPath = QStringLiteral("/hubs/study/livetest");
const QString DemoBackend::demoPassword = QStringLiteral("quorvant-demo");

namespace {

// The C locale keeps day and month names English whatever the system language, as HTTP dates
// require. The time must be UTC because the text says GMT.
QByteArray httpDate()
{
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Every answer carries the server's time (the program's clock estimate reads it) and is never cached.
HttpServer::Handler stamped(std::function<HttpResponse(const HttpRequest &)> handler)
{
    // The date is worked out inside the lambda, so it is that of the request and not of the
    // route's registration.
    return [handler = std::move(handler)](const HttpRequest &request) {
        return handler(request).withHeader("Date", httpDate()).withHeader("Cache-Control", "no-store");
    };
}

} // namespace

// Members are initialized in the order the header declares them, not the order written here. Each
// is handed pointers to earlier ones, so m_world must stay before m_auth and m_engine, and the hub
// must come last.
DemoBackend::DemoBackend(const DemoOptions &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_world(std::make_unique<DemoWorld>(DemoWorld::seeded(options.seed, options.classSize))),
      m_images(std::make_unique<QuestionImages>()),
      m_auth(std::make_unique<AuthService>(m_world.get(), options)),
      m_engine(new RunEngine(m_world.get(), options, this)),
      m_graphql(std::make_unique<GraphqlService>(m_world.get(), m_engine, m_auth.get())),
      m_server(new HttpServer(this)),
      m_hub(new LiveHub(m_engine, m_auth.get(), m_server, hubPath, options.hubOptions, this))
{
    m_engine->seedRuns();
    // token(), logout(), user(), report() and media() look at the request method themselves and
    // answer 405 for a wrong one.
    m_server->route("", QStringLiteral("/auth/v1/token"),
                    stamped([this](const HttpRequest &r) { return m_auth->token(r); }));
    m_server->route("", QStringLiteral("/auth/v1/logout"),
                    stamped([this](const HttpRequest &r) { return m_auth->logout(r); }));
    m_server->route("", QStringLiteral("/auth/v1/user"),
                    stamped([this](const HttpRequest &r) { return m_auth->user(r); }));
    m_server->route("", QStringLiteral("/graphql"),
                    stamped([this](const HttpRequest &r) { return m_graphql->handle(r); }));
    m_server->route("", QStringLiteral("/study/v1/live-tests/*"),
                    stamped([this](const HttpRequest &r) { return report(r); }));
    m_server->route("", QStringLiteral("/media/questions/*"),
                    stamped([this](const HttpRequest &r) { return media(r); }));
}

DemoBackend::~DemoBackend() = default;

bool DemoBackend::start(QString *error)
{
    // QHostAddress reads numeric addresses only. A name such as "localhost" gives a null address
    // and start() fails without trying to listen.
    const QHostAddress address(m_options.host);
    if (address.isNull() || !m_server->listen(address, m_options.port)) {
        if (error)
            *error = QStringLiteral("Cannot listen on %1 port %2").arg(m_options.host).arg(m_options.port);
        return false;
    }
    return true;
}

quint16 DemoBackend::port() const
{
    return m_server->port();
}

QUrl DemoBackend::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_options.host);
    // Taken from the server and not from the options, where 0 stands for a free port picked on
    // listening. With port 0, baseUrl() and banner() are therefore of use only after start().
    url.setPort(port());
    return url;
}

SignalrHub &DemoBackend::hub()
{
    return m_hub->signalrHub();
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

HttpResponse DemoBackend::report(const HttpRequest &request)
{
    // Split before decoding, so an id holding an encoded slash stays one segment.
    const QStringList segments = request.url.path(QUrl::FullyEncoded).split(u'/');
    // The path starts with a slash, so the first segment is empty:
    // "/study/v1/live-tests/abc/report.csv" gives six segments, with the id "abc" at index 4.
    if (segments.size() != 6 || segments[5] != QLatin1String("report.csv"))
        return jsonReply(404, {{QStringLiteral("message"), QStringLiteral("Not found.")}});
    if (request.method != "GET")
        return jsonReply(405, {{QStringLiteral("message"), QStringLiteral("Use GET.")}})
            .withHeader("Allow", "GET");
    const auto caller = m_auth->verify(request.bearerToken());
    if (!caller)
        return jsonReply(401, {{QStringLiteral("message"), QStringLiteral("Sign in to download reports.")}});
    const LiveRun *run = m_engine->run(QUrl::fromPercentEncoding(segments[4].toUtf8()));
    // A run of another coaching gets the same 404 as an unknown id, so the answer does not show
    // that it exists.
    if (!run || run->companyId != caller->companyId)
        return jsonReply(404, {{QStringLiteral("message"), QStringLiteral("Live test run not found.")}});
    if (run->status != LiveRun::Status::Finished)
        return jsonReply(404, {{QStringLiteral("message"),
                                QStringLiteral("This run has not finished: it has no report.")}});
    // The file name uses the id of the run that was found, not the text from the request.
    return HttpResponse::text(run->reportCsv(), 200, "text/csv; charset=utf-8")
        .withHeader("Content-Disposition", "attachment; filename=\"live-test-" + run->id.toUtf8() + ".csv\"");
}

HttpResponse DemoBackend::media(const HttpRequest &request)
{
    const QStringList segments = request.url.path(QUrl::FullyEncoded).split(u'/');
    if (request.method != "GET" && request.method != "HEAD")
        return jsonReply(405, {{QStringLiteral("message"), QStringLiteral("Use GET.")}})
            .withHeader("Allow", "GET");
    // "/media/questions/abc" gives four segments with the name at index 3. A path with more
    // segments leaves the image empty and ends in the 404 below.
    const QByteArray png =
        segments.size() == 4 ? m_images->png(QUrl::fromPercentEncoding(segments[3].toUtf8())) : QByteArray();
    if (png.isEmpty())
        return jsonReply(404, {{QStringLiteral("message"), QStringLiteral("No such image.")}});
    // HEAD goes through the same lookup as GET, so it tells whether the image exists without
    // sending it.
    return HttpResponse::text(request.method == "HEAD" ? QByteArray() : png, 200, "image/png");
}

} // namespace qv::demo
