#include "supabaseauthapi.h"

#include "authexception.h"
#include "graphqlclient.h"
#include "httpexchange.h"
#include "jsontext.h"
#include "networkexception.h"
#include "serverclock.h"
#include "sessionexpiredexception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

namespace qv {

namespace {

QNetworkRequest authRequest(const QUrl &url, const QString &apikey)
{
    QNetworkRequest request(url);
    request.setRawHeader("apikey", apikey.toUtf8());
    request.setRawHeader("content-type", "application/json");
    return request;
}

} // namespace

QString SupabaseAuthApi::companiesQuery()
{
    return QStringLiteral(
        "query TeacherMyCompanies { Quorvant_myCompanies { companyId name roleName isActive } }");
}

QString SupabaseAuthApi::setActiveCompanyMutation()
{
    return QStringLiteral("mutation TeacherSetActiveCompany($companyId: String!) { "
                          "Quorvant_setActiveCompany(companyId: $companyId) { companyId } }");
}

SupabaseAuthApi::SupabaseAuthApi(QNetworkAccessManager *http, AppConfig config,
                                 std::chrono::milliseconds tokenTimeout,
                                 std::chrono::milliseconds logoutTimeout)
    : m_http(http), m_config(std::move(config)), m_tokenTimeout(tokenTimeout), m_logoutTimeout(logoutTimeout)
{
}

QCoro::Task<AuthSession> SupabaseAuthApi::signIn(QString email, QString password)
{
    return exchange(QStringLiteral("password"), QJsonObject{{QStringLiteral("email"), email.trimmed()},
                                                            {QStringLiteral("password"), password}});
}

QCoro::Task<AuthSession> SupabaseAuthApi::refresh(QString refreshToken)
{
    return exchange(QStringLiteral("refresh_token"),
                    QJsonObject{{QStringLiteral("refresh_token"), refreshToken}});
}

QCoro::Task<AuthSession> SupabaseAuthApi::exchange(QString grantType, QJsonObject body)
{
    // Everything the answer needs is taken before the first suspension: the client may be gone after it.
    const QNetworkRequest request = authRequest(
        m_config.supabase(QStringLiteral("/auth/v1/token?grant_type=") + grantType), m_config.apikey());
    const QByteArray verb("POST");
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const HttpAnswer answer = co_await httpExchange(m_http, request, verb, payload, m_tokenTimeout);

    ServerClock::note(answer.date);
    const QJsonDocument document = QJsonDocument::fromJson(answer.body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();

    if (answer.status >= 500)
        throw NetworkException(QStringLiteral("HTTP %1").arg(answer.status));
    if (answer.status == 200 && object.value(QStringLiteral("access_token")).isString())
        co_return AuthSession::fromSupabase(object);

    const QString code = jsonText(object.value(QStringLiteral("error_code")))
                             .value_or(jsonText(object.value(QStringLiteral("error"))).value_or(QString()));
    if (grantType == QLatin1String("refresh_token"))
        throw SessionExpiredException(SessionExpiredException::defaultMessage());
    throw AuthException(signInMessage(code, object, answer.status));
}

QString SupabaseAuthApi::signInMessage(const QString &errorCode, const QJsonObject &answer, int status)
{
    if (errorCode == QLatin1String("invalid_credentials") || errorCode == QLatin1String("invalid_grant"))
        return QStringLiteral("Wrong email or password.");
    if (errorCode == QLatin1String("email_not_confirmed"))
        return QStringLiteral("Confirm your email first (see the mail from Quorvant), then sign in.");
    if (errorCode == QLatin1String("over_request_rate_limit") ||
        errorCode == QLatin1String("over_email_send_rate_limit"))
        return QStringLiteral("Too many tries. Wait a minute and try again.");
    for (const char *key : {"msg", "error_description", "message"}) {
        if (const auto text = jsonText(answer.value(QLatin1String(key))))
            return *text;
    }
    return QStringLiteral("Sign-in failed (HTTP %1).").arg(status);
}

QCoro::Task<void> SupabaseAuthApi::signOut(QString accessToken)
{
    QNetworkRequest request =
        authRequest(m_config.supabase(QStringLiteral("/auth/v1/logout")), m_config.apikey());
    request.setRawHeader("authorization", "Bearer " + accessToken.toUtf8());
    const QByteArray verb("POST");
    const QByteArray noBody;
    try {
        co_await httpExchange(m_http, request, verb, noBody, m_logoutTimeout);
    } catch (...) {
        // The user is already signed out here; the server's logout is a courtesy.
    }
}

QCoro::Task<QList<Company>> SupabaseAuthApi::companies(GraphqlClient *graphql)
{
    if (!graphql)
        throw NetworkException(QStringLiteral("No GraphQL client"));
    const QString text = companiesQuery();
    const QJsonObject noVariables;
    const QJsonObject data = co_await graphql->query(text, noVariables);
    QList<Company> out;
    const QJsonValue list = data.value(QStringLiteral("Quorvant_myCompanies"));
    if (!list.isArray())
        co_return out;
    for (const QJsonValue &element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject company = element.toObject();
        const QJsonValue active = company.value(QStringLiteral("isActive"));
        if (active.isBool() && !active.toBool())
            continue;
        out.append(Company::fromJson(company));
    }
    co_return out;
}

QCoro::Task<void> SupabaseAuthApi::setActiveCompany(GraphqlClient *graphql, QString companyId)
{
    if (!graphql)
        throw NetworkException(QStringLiteral("No GraphQL client"));
    const QJsonObject variables{{QStringLiteral("companyId"), companyId}};
    const QString text = setActiveCompanyMutation();
    co_await graphql->query(text, variables);
}

} // namespace qv
