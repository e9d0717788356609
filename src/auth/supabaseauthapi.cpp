/*
 * Turns sign-in, refresh and logout into POST requests to the auth service, and the two coaching
 * calls into GraphQL queries. signIn and refresh only build a body; exchange sends it with the
 * matching grant type, passes the answer's date to ServerClock and lets readTokenAnswer produce a
 * session or an exception. The GraphQL client comes in with each call, and a null one throws
 * NetworkException. Failures reach the awaiting caller, except for those of the logout request,
 * which signOut swallows.
 */
#include "supabaseauthapi.h"

#include "api/graphqlclient.h"
#include "core/httpexchange.h"
#include "core/networkexception.h"
#include "core/serverclock.h"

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
    // Spaces around the email are dropped, as they easily slip in when typing or pasting; the
    // password goes out exactly as entered, since spaces may belong to it.
    return exchange(TokenGrant::Password, QJsonObject{{QStringLiteral("email"), email.trimmed()},
                                                      {QStringLiteral("password"), password}});
}

QCoro::Task<AuthSession> SupabaseAuthApi::refresh(QString refreshToken)
{
    return exchange(TokenGrant::RefreshToken, QJsonObject{{QStringLiteral("refresh_token"), refreshToken}});
}

QCoro::Task<AuthSession> SupabaseAuthApi::exchange(TokenGrant grant, QJsonObject body)
{
    // Everything the answer needs is taken before the first suspension: the client may be gone after it.
    const QString grantType =
        grant == TokenGrant::Password ? QStringLiteral("password") : QStringLiteral("refresh_token");
    const QNetworkRequest request = authRequest(
        m_config.supabase(QStringLiteral("/auth/v1/token?grant_type=") + grantType), m_config.apikey());
    const QByteArray verb("POST");
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const HttpAnswer answer = co_await httpExchange(m_http, request, verb, payload, m_tokenTimeout);

    // Done before the status is looked at, so the date of a refused or failed answer is passed on
    // too; readTokenAnswer may throw on the next line.
    ServerClock::note(answer.date);
    co_return readTokenAnswer(answer, grant);
}

QCoro::Task<void> SupabaseAuthApi::signOut(QString accessToken)
{
    QNetworkRequest request =
        authRequest(m_config.supabase(QStringLiteral("/auth/v1/logout")), m_config.apikey());
    // Logout names the session to end by its bearer token, on top of the key that authRequest puts
    // on each request.
    request.setRawHeader("authorization", "Bearer " + accessToken.toUtf8());
    const QByteArray verb("POST");
    const QByteArray noBody;
    // Catches a time-out, a lost connection and a missing HTTP client alike. SessionController
    // starts this task without awaiting it, so no caller there could handle an exception.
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
    // An answer without the expected array counts as no companies, not as an error; errors thrown
    // by the query itself still reach the caller.
    if (!list.isArray())
        co_return out;
    for (const QJsonValue element : list.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject company = element.toObject();
        const QJsonValue active = company.value(QStringLiteral("isActive"));
        // Only an explicit false leaves a company out. With isActive false, true and missing in
        // three entries, the last two are kept.
        if (active.isBool() && !active.toBool())
            continue;
        out.append(Company::fromJson(company));
    }
    co_return out;
}

QCoro::Task<void> SupabaseAuthApi::setActiveCompany(GraphqlClient *graphql, QString companyId)
{
    // Reached with null when SessionController has no GraphQL source; throwing here keeps
    // switchCompany from going on to refresh the token.
    if (!graphql)
        throw NetworkException(QStringLiteral("No GraphQL client"));
    const QJsonObject variables{{QStringLiteral("companyId"), companyId}};
    const QString text = setActiveCompanyMutation();
    co_await graphql->query(text, variables);
}

} // namespace qv
