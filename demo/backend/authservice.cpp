/*
 * Answers the demo's sign-in, refresh, logout and user requests and checks the access tokens it
 * signs. token() picks a grant, and both grants end in issue(), which signs an access token and
 * records a refresh token under the same session id. That id ties the parts together: refresh
 * tokens carry it, access tokens hold it as a claim, and logout() lists it in m_signedOutSessions,
 * which refreshGrant(), user() and verify() consult before they accept a token. Failed sign-ins
 * are counted per email, apart from sessions. prune() clears old entries and runs from issue() and
 * logout(), not from a timer.
 */
#include "authservice.h"

#include "demooptions.h"
#include "demoworld.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>

namespace qv::demo {

namespace {

// Wall-clock time, so a change of the system clock shifts token expiry, the reuse interval and the
// rate limit alike. JWT times are this value divided by 1000.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The hosted service answers in two error formats: clients that name API version 2024-01-01 or later in
// "X-Supabase-Api-Version" get {"code": <error code>, "msg"} with that header back, the others
// {"code": <status>, "error_code", "msg"}.
bool wantsCodedErrors(const HttpRequest &request)
{
    // A missing or malformed header gives an invalid date, which counts as an old client.
    const QDate version =
        QDate::fromString(QString::fromLatin1(request.header("x-supabase-api-version")), Qt::ISODate);
    return version.isValid() && version >= QDate(2024, 1, 1);
}

// The error name is the same in both formats and only its key changes, so a handler works out the
// flag once and passes it down.
HttpResponse authError(bool coded, int status, const QString &code, const QString &message)
{
    if (coded)
        return jsonReply(status, {{QStringLiteral("code"), code}, {QStringLiteral("msg"), message}})
            .withHeader("X-Supabase-Api-Version", "2024-01-01");
    return jsonReply(status, {{QStringLiteral("code"), status},
                              {QStringLiteral("error_code"), code},
                              {QStringLiteral("msg"), message}});
}

// Accounts have no history here; every one reads as made and confirmed at the same moment.
const QString accountCreatedAt = QStringLiteral("2026-01-05T08:00:00Z");

QJsonObject userJson(const DemoAccount &account)
{
    // An unconfirmed account gets JSON null in both confirmation fields, so the keys are present
    // either way.
    const QJsonValue confirmedAt = account.confirmed ? QJsonValue(accountCreatedAt) : QJsonValue();
    return {{QStringLiteral("id"), account.userId},
            {QStringLiteral("aud"), QStringLiteral("authenticated")},
            {QStringLiteral("role"), QStringLiteral("authenticated")},
            {QStringLiteral("email"), account.email},
            {QStringLiteral("email_confirmed_at"), confirmedAt},
            {QStringLiteral("phone"), QString()},
            {QStringLiteral("confirmed_at"), confirmedAt},
            {QStringLiteral("app_metadata"),
             QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                         {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}}},
            {QStringLiteral("user_metadata"), QJsonObject{{QStringLiteral("full_name"), account.fullName}}},
            {QStringLiteral("identities"), QJsonArray()},
            {QStringLiteral("created_at"), accountCreatedAt},
            {QStringLiteral("updated_at"), accountCreatedAt},
            {QStringLiteral("is_anonymous"), false}};
}

QString randomToken()
{
    // 24 bytes are exactly six 32-bit words, as the word-wise generate() needs, and encode to 32
    // URL-safe characters. generate() overwrites the whole buffer, so it can start uninitialized.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// The world is held as a plain pointer and must outlive the service. The reuse interval is turned
// into milliseconds to compare with nowMs(): 10 seconds become 10000.
AuthService::AuthService(DemoWorld *world, const DemoOptions &options)
    : m_world(world), m_apikey(options.apikey), m_ttlSeconds(options.tokenTtlSeconds),
      m_reuseIntervalMs(options.refreshReuseSeconds * 1000LL)
{
}

// The first check that fails decides the answer: method, API key, body, then grant type. API key
// errors hold just a "message" and ignore the coded flag.
HttpResponse AuthService::token(const HttpRequest &request)
{
    const bool coded = wantsCodedErrors(request);
    if (request.method != "POST")
        return authError(coded, 405, QStringLiteral("method_not_allowed"), QStringLiteral("Use POST."));
    const QByteArray key = request.header("apikey");
    if (key.isEmpty())
        return jsonReply(401, {{QStringLiteral("message"), QStringLiteral("No API key found in request")}});
    if (QString::fromUtf8(key) != m_apikey)
        return jsonReply(401, {{QStringLiteral("message"), QStringLiteral("Invalid API key")}});

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return authError(coded, 400, QStringLiteral("bad_json"),
                         QStringLiteral("Could not read the request body as a JSON object."));

    // The grant type is read from the query string and the credentials from the body, so a
    // grant_type inside the JSON has no effect.
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("password"))
        return passwordGrant(doc.object(), coded);
    if (grant == QLatin1String("refresh_token"))
        return refreshGrant(doc.object(), coded);
    return authError(coded, 400, QStringLiteral("unsupported_grant_type"),
                     QStringLiteral("grant_type must be password or refresh_token."));
}

// A sliding window: expired failures are dropped, then the rest are counted. With failures at 0,
// 10, 20, 30 and 40 s, a try at 50 s is refused; at 61 s the first has expired, four remain and
// the try goes ahead.
bool AuthService::rateLimited(const QString &key)
{
    const auto it = m_failures.find(key);
    if (it == m_failures.end())
        return false;
    const qint64 t = nowMs();
    it->removeIf([t](qint64 at) { return t - at > failureWindowMs; });
    // An emptied entry is removed, so a name that stopped failing takes no room.
    if (it->isEmpty()) {
        m_failures.erase(it);
        return false;
    }
    return it->size() >= maxFailures;
}

void AuthService::noteFailure(const QString &key)
{
    // A flood of wrong sign-ins under ever new names must not grow the table without end: past a size,
    // names whose failures have all expired are forgotten.
    if (m_failures.size() >= 4096) {
        const qint64 t = nowMs();
        for (auto it = m_failures.begin(); it != m_failures.end();) {
            // Times are appended in order, so the last is the newest and decides for the whole
            // entry.
            const bool expired = it->isEmpty() || t - it->constLast() > failureWindowMs;
            // erase() already gives the next position; stepping on after it would skip an entry.
            it = expired ? m_failures.erase(it) : std::next(it);
        }
    }
    auto &times = m_failures[key];
    // maxFailures times are enough to block a name, so more are not stored.
    if (times.size() < maxFailures)
        times.append(nowMs());
}

HttpResponse AuthService::passwordGrant(const QJsonObject &body, bool coded)
{
    const QJsonValue emailValue = body.value(QStringLiteral("email"));
    const QJsonValue passwordValue = body.value(QStringLiteral("password"));
    if (!emailValue.isString() || !passwordValue.isString() || emailValue.toString().trimmed().isEmpty())
        return authError(coded, 400, QStringLiteral("validation_failed"),
                         QStringLiteral("An email and a password are required."));
    // One spelling serves both the failure table and the account lookup. Without it, a change of
    // case or a stray space would start a fresh count of tries.
    const QString email = emailValue.toString().trimmed().toLower();
    // Asked before the password is checked: a blocked name gets 429 even with the right password.
    // The refused try is not noted, so it does not lengthen the block.
    if (rateLimited(email))
        return authError(coded, 429, QStringLiteral("over_request_rate_limit"),
                         QStringLiteral("Request rate limit reached"));

    DemoAccount *account = m_world->accountByEmail(email);
    // An unknown email and a wrong password both count as failures and get the same answer, which
    // therefore does not tell whether the account exists.
    if (!account || !account->checkPassword(passwordValue.toString())) {
        noteFailure(email);
        return authError(coded, 400, QStringLiteral("invalid_credentials"),
                         QStringLiteral("Invalid login credentials"));
    }
    // Reached only with the right password. It neither adds a failure nor clears the earlier ones.
    if (!account->confirmed)
        return authError(coded, 400, QStringLiteral("email_not_confirmed"),
                         QStringLiteral("Email not confirmed"));
    m_failures.remove(email);
    // Each password sign-in gets a session id of its own, so signing out of one leaves the user's
    // other sign-ins working.
    return issue(*account, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

HttpResponse AuthService::refreshGrant(const QJsonObject &body, bool coded)
{
    // A missing or non-string value becomes an empty string and is refused like an unknown token.
    // In the test below, end() must be ruled out before it->sessionId is read.
    const QString presented = body.value(QStringLiteral("refresh_token")).toString();
    const auto it = m_refreshTokens.find(presented);
    // Signing out revokes the session's refresh tokens: they are then unknown, not used.
    if (presented.isEmpty() || it == m_refreshTokens.end() || m_signedOutSessions.contains(it->sessionId))
        return authError(coded, 400, QStringLiteral("refresh_token_not_found"),
                         QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    const DemoAccount *account = m_world->account(it->userId);
    if (!account)
        return authError(coded, 400, QStringLiteral("user_not_found"), QStringLiteral("User not found"));
    if (it->usedAtMs > 0) {
        // A client that lost the answer to its refresh may ask again for a while: it gets the session again
        // with the refresh token that replaced this one. Later, the same token is taken for a stolen one,
        // and every refresh token of its sign-in is refused from then on.
        const QString sessionId = it->sessionId;
        const QString child = it->replacedBy;
        const auto childToken = m_refreshTokens.constFind(child);
        // The replacement must still be held and be unused itself. With an interval of 10000 ms, a
        // repeat after 4000 ms gets the same replacement again, unless that one has been used
        // meanwhile; a repeat after 10001 ms revokes the session's refresh tokens.
        if (nowMs() - it->usedAtMs <= m_reuseIntervalMs && childToken != m_refreshTokens.cend() &&
            childToken->usedAtMs == 0)
            return issue(*account, sessionId, child);
        revokeRefreshTokens(sessionId);
        return authError(coded, 400, QStringLiteral("refresh_token_already_used"),
                         QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    // The old token is marked and linked to its successor before issue() runs, because pruning or
    // inserting there can invalidate the iterator. The session id is copied out for the same
    // reason.
    it->usedAtMs = nowMs();
    const QString sessionId = it->sessionId;
    // Made here rather than in issue(), so that it can be stored as replacedBy first.
    const QString next = randomToken();
    it->replacedBy = next;
    return issue(*account, sessionId, next);
}

// Touches refresh tokens only: the session's access tokens stay valid until they expire or the
// session is signed out.
void AuthService::revokeRefreshTokens(const QString &sessionId)
{
    // Used long ago and replaced by nothing: each is refused as already used until it is forgotten.
    const qint64 longAgo = nowMs() - m_reuseIntervalMs - 1;
    for (auto &token : m_refreshTokens)
        if (token.sessionId == sessionId) {
            // Moves the time back but never forward. With now at 100000 and an interval of 10000,
            // longAgo is 89999: an unused token or one used at 95000 gets 89999, while one used at
            // 50000 keeps its time.
            token.usedAtMs = std::min(token.usedAtMs > 0 ? token.usedAtMs : longAgo, longAgo);
            token.replacedBy.clear();
        }
}

HttpResponse AuthService::issue(const DemoAccount &account, const QString &sessionId, QString refresh)
{
    // JWT times are whole seconds. expires_at repeats the exp claim, so the client and the token
    // agree on the moment.
    const qint64 iat = nowMs() / 1000;
    const qint64 exp = iat + m_ttlSeconds;
    QJsonObject claims{
        {QStringLiteral("sub"), account.userId},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("iat"), iat},
        {QStringLiteral("exp"), exp},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("name"), account.fullName},
        {QStringLiteral("user_metadata"), QJsonObject{{QStringLiteral("full_name"), account.fullName}}},
        {QStringLiteral("permissions"), QJsonArray::fromStringList(account.permissions)},
        {QStringLiteral("session_id"), sessionId}};
    // Without an active membership the claim is left out, and verify() then reads an empty
    // companyId.
    if (!account.activeCompanyId.isEmpty() && account.isActiveMember(account.activeCompanyId))
        claims.insert(QStringLiteral("company_id"), account.activeCompanyId);

    prune();
    // Empty on a password sign-in. refreshGrant() always passes a token, either newly made or the
    // earlier replacement.
    if (refresh.isEmpty())
        refresh = randomToken();
    // On a repeated refresh the replacement is already in the table, and its entry is kept as it
    // is.
    if (!m_refreshTokens.contains(refresh))
        m_refreshTokens.insert(refresh, {account.userId, sessionId, 0, {}});
    return jsonReply(200, {{QStringLiteral("access_token"), m_signer.sign(claims)},
                           {QStringLiteral("token_type"), QStringLiteral("bearer")},
                           {QStringLiteral("expires_in"), m_ttlSeconds},
                           {QStringLiteral("expires_at"), exp},
                           {QStringLiteral("refresh_token"), refresh},
                           {QStringLiteral("user"), userJson(account)}});
}

// The sign-out entry has to outlast the session's access tokens. With a lifetime of 3600 s it is
// kept for 3601 s; the extra second allows for exp being in whole seconds.
HttpResponse AuthService::logout(const HttpRequest &request)
{
    const bool coded = wantsCodedErrors(request);
    if (request.method != "POST")
        return authError(coded, 405, QStringLiteral("method_not_allowed"), QStringLiteral("Use POST."));
    if (QString::fromUtf8(request.header("apikey")) != m_apikey)
        return jsonReply(401, {{QStringLiteral("message"), QStringLiteral("Invalid API key")}});
    // verify() also refuses a session that is already signed out, so a second logout with the same
    // token gets 401.
    const auto caller = verify(request.bearerToken());
    if (!caller)
        return authError(coded, 401, QStringLiteral("no_authorization"),
                         QStringLiteral("This endpoint requires a valid Bearer token"));
    // Ends the whole sign-in: its refresh tokens and access tokens stop working.
    m_signedOutSessions.insert(caller->sessionId, nowMs() + (m_ttlSeconds + 1) * 1000LL);
    // This may return without doing anything. The session's refresh tokens can then stay in the
    // table for a while, but the sign-out entry makes refreshGrant() refuse them.
    prune();
    return HttpResponse::empty(204);
}

HttpResponse AuthService::user(const HttpRequest &request)
{
    const bool coded = wantsCodedErrors(request);
    if (request.method != "GET")
        return authError(coded, 405, QStringLiteral("method_not_allowed"), QStringLiteral("Use GET."));
    if (QString::fromUtf8(request.header("apikey")) != m_apikey)
        return jsonReply(401, {{QStringLiteral("message"), QStringLiteral("Invalid API key")}});
    const QString token = request.bearerToken();
    if (token.isEmpty())
        return authError(coded, 401, QStringLiteral("no_authorization"),
                         QStringLiteral("This endpoint requires a valid Bearer token"));
    // Asks the signer directly because verify() gives the same empty result for every failure.
    // Here a bad token, a signed-out session and a missing account each get their own error.
    const auto claims = m_signer.verify(token, nowMs() / 1000);
    if (!claims)
        return authError(coded, 403, QStringLiteral("bad_jwt"),
                         QStringLiteral("invalid JWT: unable to parse or verify signature, token is expired "
                                        "or its signature is invalid"));
    if (m_signedOutSessions.contains(claims->value(QStringLiteral("session_id")).toString()))
        return authError(coded, 403, QStringLiteral("session_not_found"),
                         QStringLiteral("Session from session_id claim in JWT does not exist"));
    // Read from the world on each call, so the answer shows the account as it is now, not as it
    // was when the token was signed.
    const DemoAccount *account = m_world->account(claims->value(QStringLiteral("sub")).toString());
    if (!account)
        return authError(coded, 404, QStringLiteral("user_not_found"),
                         QStringLiteral("User from sub claim in JWT does not exist"));
    return jsonReply(200, userJson(*account));
}

void AuthService::prune()
{
    // At most once per token lifetime (or minute): a used refresh token is kept that long, so that using it
    // again is told apart from a made-up one; a signed-out session is kept until its access tokens expired.
    const qint64 t = nowMs();
    const qint64 keep = std::min<qint64>(m_ttlSeconds * 1000LL, 60 * 1000);
    if (t < m_nextPruneMs)
        return;
    m_nextPruneMs = t + keep;
    // Refresh tokens must go before the sign-out entries. If an expired entry were dropped first,
    // the unused refresh tokens of that session would be accepted again.
    m_refreshTokens.removeIf([&](const auto &entry) {
        const RefreshToken &token = entry.value();
        return (token.usedAtMs > 0 && t - token.usedAtMs > keep) ||
               m_signedOutSessions.contains(token.sessionId);
    });
    m_signedOutSessions.removeIf([t](const auto &entry) { return entry.value() < t; });
}

std::optional<Caller> AuthService::verify(const QString &accessToken) const
{
    if (accessToken.isEmpty())
        return std::nullopt;
    const auto claims = m_signer.verify(accessToken, nowMs() / 1000);
    if (!claims)
        return std::nullopt;
    // An absent claim reads as an empty string: no company_id means no coaching, while an empty
    // sub is refused below. The company is the one set when the token was signed, so a later
    // change shows only in the next token issued.
    Caller c{claims->value(QStringLiteral("sub")).toString(),
             claims->value(QStringLiteral("session_id")).toString(),
             claims->value(QStringLiteral("company_id")).toString(), *claims};
    if (c.userId.isEmpty() || m_signedOutSessions.contains(c.sessionId))
        return std::nullopt;
    return c;
}

} // namespace qv::demo
