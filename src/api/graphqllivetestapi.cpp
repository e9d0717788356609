/*
 * Fetches live tests, batches, sessions and results and starts runs through GraphQL, and downloads
 * a run's report by plain HTTP. A GraphQL method builds its text and variables, awaits query() and
 * reads the root field of the answer. The readers run inside readAnswer, so a value no record can
 * hold surfaces as NetworkException, like other unusable answers. The report takes its own path:
 * it fetches a token, sends a GET and maps the status to an exception itself.
 */
#include "graphqllivetestapi.h"

#include "graphqlexception.h"
#include "core/httpexchange.h"
#include "jsonreaders.h"
#include "core/networkexception.h"
#include "sessionexpiredexception.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

namespace qv {

namespace {

// Selected by the sessions, result and start operations alike, so a change here alters all three
// texts.
const QString SessionFields =
    QStringLiteral("id testId title status startedAt finishedAt batchNames invited joined "
                   "averagePercent questionCount secondsPerQuestion runNumber hostName");

// A record the backend sent in a shape no record can hold counts as an unusable answer.
template <typename F> auto readAnswer(F &&read)
{
    // JsonReadError stops here, so callers handle the same exception types as for a failed
    // request. Other exceptions pass through unchanged.
    try {
        return read();
    } catch (const JsonReadError &error) {
        throw NetworkException(QStringLiteral("Unreadable answer: ") + QString::fromUtf8(error.what()));
    }
}

template <typename Record> QList<Record> recordList(const QJsonObject &data, const QString &root)
{
    // A root that is missing, null or not an array gives an empty list, and elements that are not
    // objects are skipped. A JsonReadError from one record fails the whole list.
    return readAnswer([&] {
        QList<Record> out;
        for (const QJsonObject &element : asMapList(data.value(root)))
            out.append(Record::fromJson(element));
        return out;
    });
}

// Zero means no limit to httpExchange.
constexpr std::chrono::milliseconds NoTimeout{0};

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// The operation texts, sent exactly as they stand here.
const char LiveTestsQuery[] =
    "query TeacherLiveTests($courseId: String) {\n"
    "  Quorvant_tutorLiveTests(courseId: $courseId) {\n"
    "    id title courseIds courseTitles subjectTitle questionCount secondsPerQuestion runs "
    "lastRunAt\n"
    "    autoReveal autoNext revealSeconds autoStartSeconds\n"
    "  }\n"
    "}";
const char BatchesQuery[] =
    "query TeacherLiveTestBatches($testId: String!) {\n"
    "  Quorvant_tutorLiveTestBatches(testId: $testId) { batchId batchName courseId courseTitle "
    "studentCount }\n"
    "}";
const char InviteAgainMutation[] = "mutation TeacherInviteLiveTestAgain($sessionId: String!) {\n"
                                   "  Quorvant_tutorInviteLiveTestAgain(sessionId: $sessionId)\n"
                                   "}";

QString sessionsQuery()
{
    return QStringLiteral("query TeacherLiveTestSessions($take: Int) {\n"
                          "  Quorvant_tutorLiveTestSessions(take: $take) { ") +
           SessionFields + QStringLiteral(" }\n}");
}

QString resultQuery()
{
    return QStringLiteral("query TeacherLiveTestResult($sessionId: String!) {\n"
                          "  Quorvant_tutorLiveTestResult(sessionId: $sessionId) {\n"
                          "    session { ") +
           SessionFields +
           QStringLiteral(
               " }\n"
               "    leaderboard { rank studentId name points correct answered totalMs badge }\n"
               "    questions { index text correctPercent answered }\n"
               "    awards { fastest { studentId name averageMs } streak { studentId name count } }\n"
               "  }\n"
               "}");
}

// The name must match the variable declared in the operation text, without its dollar sign:
// variable("take", 20) gives {"take": 20}.
QJsonObject variable(const char *name, const QJsonValue &value)
{
    return QJsonObject{{QLatin1String(name), value}};
}

QString reportFailure(int status)
{
    return QStringLiteral("The report could not be downloaded (HTTP %1).").arg(status);
}

} // namespace

GraphqlLiveTestApi::GraphqlLiveTestApi(GraphqlClient *graphql, QNetworkAccessManager *http, AppConfig config,
                                       GraphqlClient::TokenSource validToken)
    : m_graphql(graphql), m_http(http), m_config(std::move(config)), m_validToken(std::move(validToken))
{
}

QCoro::Task<QJsonObject> GraphqlLiveTestApi::query(QString operation, QJsonObject variables)
{
    // The guarded pointer turns null when the client is destroyed. This method is not a coroutine
    // itself, so the throw happens at the call, inside the calling coroutine, and reaches whoever
    // awaits that one.
    if (!m_graphql)
        throw NetworkException(QStringLiteral("No GraphQL client"));
    return m_graphql->query(std::move(operation), std::move(variables));
}

QCoro::Task<QList<LiveTestCard>> GraphqlLiveTestApi::liveTests()
{
    const QString text = QString::fromLatin1(LiveTestsQuery);
    // $courseId is nullable in the query; the explicit null names no course.
    const QJsonObject variables = variable("courseId", QJsonValue(QJsonValue::Null));
    const QJsonObject data = co_await query(text, variables);
    co_return recordList<LiveTestCard>(data, QLatin1String("Quorvant_tutorLiveTests"));
}

QCoro::Task<QList<LiveTestBatch>> GraphqlLiveTestApi::batches(QString testId)
{
    const QString text = QString::fromLatin1(BatchesQuery);
    const QJsonObject variables = variable("testId", testId);
    const QJsonObject data = co_await query(text, variables);
    co_return recordList<LiveTestBatch>(data, QLatin1String("Quorvant_tutorLiveTestBatches"));
}

QCoro::Task<QList<LiveTestSession>> GraphqlLiveTestApi::sessions(int take)
{
    const QString text = sessionsQuery();
    const QJsonObject variables = variable("take", take);
    const QJsonObject data = co_await query(text, variables);
    co_return recordList<LiveTestSession>(data, QLatin1String("Quorvant_tutorLiveTestSessions"));
}

QCoro::Task<LiveTestResult> GraphqlLiveTestApi::result(QString sessionId)
{
    const QString text = resultQuery();
    const QJsonObject variables = variable("sessionId", sessionId);
    const QJsonObject data = co_await query(text, variables);
    // A missing or non-object root is read as an empty object, so fromJson decides what an absent
    // result looks like.
    co_return readAnswer([&] {
        return LiveTestResult::fromJson(
            asMap(data.value(QLatin1String("Quorvant_tutorLiveTestResult"))).value_or(QJsonObject()));
    });
}

// Builds the mutation text to fit the choices made. Declarations, arguments and variables must
// grow together, because GraphQL rejects a variable that is used but not declared, or declared but
// not used. For test "t1", batch "b1" and no auto settings, the text declares ($testId: String!,
// $batchIds: [String!]!), passes (testId: $testId, batchIds: $batchIds) and comes with the
// variables {"testId": "t1", "batchIds": ["b1"]}.
GraphqlLiveTestApi::StartOperation
GraphqlLiveTestApi::startOperation(const QString &testId, const std::optional<AutoSettings> &autoSettings,
                                   bool wholeCourse, const QStringList &courseIds,
                                   const QStringList &batchIds)
{
    QStringList declarations{QStringLiteral("$testId: String!")};
    QStringList arguments{QStringLiteral("testId: $testId")};
    QJsonObject variables{{QStringLiteral("testId"), testId}};
    // The two audiences exclude each other: with wholeCourse set, batchIds is ignored; otherwise
    // courseIds is.
    if (wholeCourse) {
        arguments << QStringLiteral("wholeCourse: true");
        // An empty list is left out rather than sent, so the request then names no course.
        if (!courseIds.isEmpty()) {
            declarations << QStringLiteral("$courseIds: [String!]!");
            arguments << QStringLiteral("courseIds: $courseIds");
            variables.insert(QStringLiteral("courseIds"), toArray(courseIds));
        }
    } else {
        // Declared non-null, so the list is sent even when it is empty.
        declarations << QStringLiteral("$batchIds: [String!]!");
        arguments << QStringLiteral("batchIds: $batchIds");
        variables.insert(QStringLiteral("batchIds"), toArray(batchIds));
    }
    // Without settings the argument is absent altogether, which in GraphQL is not the same as
    // sending null.
    if (autoSettings) {
        declarations << QStringLiteral("$auto: LiveTestAutoInput");
        arguments << QStringLiteral("auto: $auto");
        variables.insert(QStringLiteral("auto"), autoSettings->toJson());
    }
    const QString text =
        QStringLiteral("mutation TeacherStartLiveTest(") + declarations.join(QStringLiteral(", ")) +
        QStringLiteral(") {\n  Quorvant_tutorStartLiveTest(") + arguments.join(QStringLiteral(", ")) +
        QStringLiteral(") { ") + SessionFields + QStringLiteral(" }\n}");
    return {text, variables};
}

QCoro::Task<LiveTestSession> GraphqlLiveTestApi::start(QString testId,
                                                       std::optional<AutoSettings> autoSettings,
                                                       bool wholeCourse, QStringList courseIds,
                                                       QStringList batchIds)
{
    // The text begins with "mutation", which makes GraphqlClient::query ask for no resend, so a
    // lost answer does not lead to a second start.
    const StartOperation operation = startOperation(testId, autoSettings, wholeCourse, courseIds, batchIds);
    const QJsonObject data = co_await query(operation.text, operation.variables);
    co_return readAnswer([&] {
        return LiveTestSession::fromJson(
            asMap(data.value(QLatin1String("Quorvant_tutorStartLiveTest"))).value_or(QJsonObject()));
    });
}

QCoro::Task<int> GraphqlLiveTestApi::inviteAgain(QString sessionId)
{
    const QString text = QString::fromLatin1(InviteAgainMutation);
    const QJsonObject variables = variable("sessionId", sessionId);
    const QJsonObject data = co_await query(text, variables);
    // A missing or null answer reads as 0, and a number beyond int is clamped; one beyond 64 bits
    // raises.
    co_return readAnswer(
        [&] { return asInt32(data.value(QLatin1String("Quorvant_tutorInviteLiveTestAgain")), 0); });
}

QCoro::Task<QByteArray> GraphqlLiveTestApi::reportCsv(QString sessionId)
{
    // Everything needed after the token arrives is copied first: this object may be gone by then.
    QPointer<QNetworkAccessManager> http = m_http;
    const QUrl url = m_config.reportUri(sessionId);
    const GraphqlClient::TokenSource validToken = m_validToken;
    std::optional<QString> token;
    if (validToken)
        token = co_await validToken();

    // From here on only locals are used, as the token wait may have outlived this object.
    QNetworkRequest request(url);
    if (token)
        request.setRawHeader("authorization", "Bearer " + token->toUtf8());
    // A report may be large and slow to build: no time-out.
    const QByteArray verb("GET");
    const QByteArray noBody;
    const HttpAnswer answer = co_await httpExchange(http, request, verb, noBody, NoTimeout);
    // Only 200 counts as a report; other statuses raise, other 2xx codes included.
    if (answer.status == 200)
        co_return answer.body;
    if (answer.status == 401)
        throw SessionExpiredException();
    // A GraphqlException although no GraphQL is involved, because its message is meant for the
    // user as it is: status 503 reads "The report could not be downloaded (HTTP 503)."
    throw GraphqlException(reportFailure(answer.status));
}

} // namespace qv
