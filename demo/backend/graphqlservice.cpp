/*
 * Answers GraphQL requests over HTTP for a fixed set of root fields, using the accounts and tests
 * of the demo world and the runs held by the run engine. A request passes through checks of its
 * HTTP form, then of its bearer token, then of its document against two static tables, and after
 * that one root field is executed and its value cut down to the selection. Refusals found in the
 * document or during execution are thrown as Error and turned into JSON in one of two try blocks,
 * which keep a request refused before running apart from one that failed while running. The
 * tables, the branches of execute() and the keys of the objects it builds are tied together by
 * name alone, so a new field has to be added in all of them.
 */
#include "graphqlservice.h"

#include "authservice.h"
#include "demoworld.h"
#include "graphqldocument.h"
#include "runengine.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace qv::demo {

namespace {

using Error = GraphqlService::Error;

// These codes reach the client as extensions.code: this one for a malformed request or a value
// that does not fit, the next for names and shapes the schema does not have.
const QString badInput = QStringLiteral("BAD_USER_INPUT");
const QString validation = QStringLiteral("GRAPHQL_VALIDATION_FAILED");

// Object types and their fields; a field's value is the type of its objects, or empty for a scalar.
const QHash<QString, QHash<QString, QString>> &schema()
{
    // Built on the first call and shared from then on, so callers may hold references into it.
    static const QHash<QString, QHash<QString, QString>> s = [] {
        // Splits on single spaces, so a list broken over several string literals needs the space
        // at the end of each piece: without it "runs " and "lastRunAt " would join into one field
        // name.
        auto scalars = [](const char *names) {
            QHash<QString, QString> h;
            for (const auto &n : QString::fromLatin1(names).split(u' '))
                h.insert(n, QString());
            return h;
        };
        QHash<QString, QHash<QString, QString>> t;
        t.insert(QStringLiteral("Company"), scalars("companyId name roleName isActive"));
        t.insert(QStringLiteral("ActiveCompany"), scalars("companyId"));
        t.insert(QStringLiteral("TutorLiveTest"),
                 scalars("id title courseIds courseTitles subjectTitle questionCount secondsPerQuestion runs "
                         "lastRunAt "
                         "autoReveal autoNext revealSeconds autoStartSeconds"));
        t.insert(QStringLiteral("LiveTestBatch"),
                 scalars("batchId batchName courseId courseTitle studentCount"));
        t.insert(
            QStringLiteral("LiveTestSession"),
            scalars("id testId title status startedAt finishedAt batchNames invited joined averagePercent "
                    "questionCount secondsPerQuestion runNumber hostName wholeCourse"));
        t.insert(QStringLiteral("LiveTestLeaderboardEntry"),
                 scalars("rank studentId name points correct answered totalMs badge"));
        t.insert(QStringLiteral("LiveTestQuestionStat"), scalars("index text correctPercent answered"));
        t.insert(QStringLiteral("LiveTestFastestAward"), scalars("studentId name averageMs"));
        t.insert(QStringLiteral("LiveTestStreakAward"), scalars("studentId name count"));
        // A non-empty value must itself be a key of this table. checkSelection() looks the
        // subfields up under that name, and a misspelt one would give an empty table that refuses
        // every subfield.
        t.insert(QStringLiteral("LiveTestAwards"),
                 {{QStringLiteral("fastest"), QStringLiteral("LiveTestFastestAward")},
                  {QStringLiteral("streak"), QStringLiteral("LiveTestStreakAward")}});
        t.insert(QStringLiteral("LiveTestResult"),
                 {{QStringLiteral("session"), QStringLiteral("LiveTestSession")},
                  {QStringLiteral("leaderboard"), QStringLiteral("LiveTestLeaderboardEntry")},
                  {QStringLiteral("questions"), QStringLiteral("LiveTestQuestionStat")},
                  {QStringLiteral("awards"), QStringLiteral("LiveTestAwards")}});
        return t;
    }();
    return s;
}

// What a root field demands of the operation around it. A request is accepted only when both the
// operation's type and its name match the entry, not just the field.
struct RootField {
    QString operationName;
    QString operationType;
    QString type;                             // empty: scalar
    // Types are written as in GraphQL and read by typeError(): a final "!" makes the argument
    // required and a leading "[" makes it a list of strings. The order decides which error is
    // reported first when several arguments are wrong.
    QList<QPair<QString, QString>> arguments; // name, type
};

// Keyed by the name of the field in the document. The entries never change after the first call,
// so answer() can keep a pointer to one.
const QHash<QString, RootField> &rootFields()
{
    static const QHash<QString, RootField> r = {
        {QStringLiteral("Quorvant_myCompanies"),
         {QStringLiteral("TeacherMyCompanies"), QStringLiteral("query"), QStringLiteral("Company"), {}}},
        {QStringLiteral("Quorvant_setActiveCompany"),
         {QStringLiteral("TeacherSetActiveCompany"),
          QStringLiteral("mutation"),
          QStringLiteral("ActiveCompany"),
          {{QStringLiteral("companyId"), QStringLiteral("String!")}}}},
        {QStringLiteral("Quorvant_tutorLiveTests"),
         {QStringLiteral("TeacherLiveTests"),
          QStringLiteral("query"),
          QStringLiteral("TutorLiveTest"),
          {{QStringLiteral("courseId"), QStringLiteral("String")}}}},
        {QStringLiteral("Quorvant_tutorLiveTestBatches"),
         {QStringLiteral("TeacherLiveTestBatches"),
          QStringLiteral("query"),
          QStringLiteral("LiveTestBatch"),
          {{QStringLiteral("testId"), QStringLiteral("String!")}}}},
        {QStringLiteral("Quorvant_tutorLiveTestSessions"),
         {QStringLiteral("TeacherLiveTestSessions"),
          QStringLiteral("query"),
          QStringLiteral("LiveTestSession"),
          {{QStringLiteral("take"), QStringLiteral("Int")}}}},
        {QStringLiteral("Quorvant_tutorLiveTestResult"),
         {QStringLiteral("TeacherLiveTestResult"),
          QStringLiteral("query"),
          QStringLiteral("LiveTestResult"),
          {{QStringLiteral("sessionId"), QStringLiteral("String!")}}}},
        {QStringLiteral("Quorvant_tutorStartLiveTest"),
         {QStringLiteral("TeacherStartLiveTest"),
          QStringLiteral("mutation"),
          QStringLiteral("LiveTestSession"),
          {{QStringLiteral("testId"), QStringLiteral("String!")},
           {QStringLiteral("wholeCourse"), QStringLiteral("Boolean")},
           {QStringLiteral("courseIds"), QStringLiteral("[String!]")},
           {QStringLiteral("batchIds"), QStringLiteral("[String!]")},
           {QStringLiteral("auto"), QStringLiteral("LiveTestAutoInput")}}}},
        {QStringLiteral("Quorvant_tutorInviteLiveTestAgain"),
         {QStringLiteral("TeacherInviteLiveTestAgain"),
          QStringLiteral("mutation"),
          QString(),
          {{QStringLiteral("sessionId"), QStringLiteral("String!")}}}},
    };
    return r;
}

// The phrases carry their article because they are put straight after "not" in the messages of
// typeError(). Null and undefined both come out as "null".
QString kindOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

bool isInt(const QJsonValue &v)
{
    const double d = v.toDouble();
    return v.isDouble() && std::isfinite(d) && std::floor(d) == d && std::abs(d) <= 2147483647.0;
}

// Checks one argument value against its declared type; gives the reason it does not fit, or nothing.
QString typeError(const QString &where, const QJsonValue &v, QString type)
{
    // Looks at the last character only: "String!" is required and goes on as "String", while
    // "[String!]" ends in "]" and so stays optional, its inner "!" concerning the items.
    const bool required = type.endsWith(u'!');
    if (required)
        type.chop(1);
    // A missing argument arrives as undefined and one sent as null, or filled from a variable that
    // was not given, as null. Both count as not given, so the type checks below see real values
    // only.
    if (v.isNull() || v.isUndefined())
        return required ? QStringLiteral("%1 is required.").arg(where) : QString();
    // The element type is not read: a list type is taken to be a list of strings, so a list of
    // anything else would need its own case. An empty list passes, and a null item is refused.
    if (type.startsWith(u'[')) {
        if (!v.isArray())
            return QStringLiteral("%1 must be a list of strings, not %2.").arg(where, kindOf(v));
        for (const auto &item : v.toArray())
            if (!item.isString())
                return QStringLiteral("%1 must hold only strings, not %2.").arg(where, kindOf(item));
        return {};
    }
    if (type == QLatin1String("String"))
        return v.isString() ? QString()
                            : QStringLiteral("%1 must be a String, not %2.").arg(where, kindOf(v));
    if (type == QLatin1String("Int"))
        return isInt(v) ? QString() : QStringLiteral("%1 must be an Int, not %2.").arg(where, kindOf(v));
    if (type == QLatin1String("Boolean"))
        return v.isBool() ? QString() : QStringLiteral("%1 must be a Boolean, not %2.").arg(where, kindOf(v));
    // The one input object. None of its field types ends in "!", so any of them may be left out or
    // null, but an unknown name is refused.
    if (type == QLatin1String("LiveTestAutoInput")) {
        if (!v.isObject())
            return QStringLiteral("%1 must be a LiveTestAutoInput object, not %2.").arg(where, kindOf(v));
        const QHash<QString, QString> fields{{QStringLiteral("autoReveal"), QStringLiteral("Boolean")},
                                             {QStringLiteral("autoNext"), QStringLiteral("Boolean")},
                                             {QStringLiteral("revealSeconds"), QStringLiteral("Int")},
                                             {QStringLiteral("autoStartSeconds"), QStringLiteral("Int")}};
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!fields.contains(it.key()))
                return QStringLiteral("%1 has no field \"%2\".").arg(where, it.key());
            // The recursion extends the path in the message: a string sent for revealSeconds gives
            // "Argument "auto" of "Quorvant_tutorStartLiveTest".revealSeconds must be an Int, not
            // a string."
            const QString e =
                typeError(QStringLiteral("%1.%2").arg(where, it.key()), it.value(), fields[it.key()]);
            if (!e.isEmpty())
                return e;
        }
        return {};
    }
    // Reached by a type name that has no case above, so a new type in rootFields() needs its case
    // here to be checked at all.
    return {};
}

// Validates a selection against a type before anything runs.
void checkSelection(const QList<GraphqlField> &selection, const QString &type)
{
    // value() returns a copy, which this reference keeps alive until the function ends. A type
    // that is not in the schema gives an empty table.
    const auto &fields = schema().value(type);
    for (const auto &f : selection) {
        if (!fields.contains(f.name))
            throw Error{
                QStringLiteral("The field \"%1\" does not exist on the type \"%2\".").arg(f.name, type),
                validation};
        // Empty means a scalar. Since the field is known to exist by now, empty cannot mean a
        // missing entry here.
        const QString child = fields.value(f.name);
        if (child.isEmpty() && f.hasSelection)
            throw Error{QStringLiteral("The field \"%1\" of \"%2\" is a scalar and takes no selection.")
                            .arg(f.name, type),
                        validation};
        if (!child.isEmpty() && !f.hasSelection)
            throw Error{QStringLiteral("The field \"%1\" of \"%2\" needs a selection of subfields.")
                            .arg(f.name, type),
                        validation};
        if (!f.arguments.isEmpty())
            throw Error{QStringLiteral("The field \"%1\" of \"%2\" takes no arguments.").arg(f.name, type),
                        validation};
        // The depth is bounded by the schema, not by the document: no type leads back to itself,
        // and the longest path is LiveTestResult, LiveTestAwards, LiveTestFastestAward.
        if (!child.isEmpty())
            checkSelection(f.selection, child);
    }
}

// Keeps only the fields asked for, in the order asked.
QJsonValue project(const QJsonValue &value, const QList<GraphqlField> &selection)
{
    // A selection on a list applies to each of its items, so execute() can return one object or a
    // list and need not say which.
    if (value.isArray()) {
        QJsonArray out;
        for (const auto &item : value.toArray())
            out.append(project(item, selection));
        return out;
    }
    // Scalars and nulls go through as they are. A null where an object could stand therefore stays
    // null and does not become an object full of nulls.
    if (!value.isObject() || selection.isEmpty())
        return value;
    const QJsonObject o = value.toObject();
    QJsonObject out;
    // A field that was asked for but that execute() did not supply is answered as null and not
    // left out, so the client finds every key it named.
    for (const auto &f : selection)
        out.insert(f.name,
                   project(o.value(f.name).isUndefined() ? QJsonValue() : o.value(f.name), f.selection));
    return out;
}

// The media type of the GraphQL-over-HTTP convention, for clients that ask for it; the others (the program)
// get plain JSON. The two differ in how a request that never ran is answered: 400 under the new type,
// 200 under plain JSON.
const QByteArray graphqlResponseType = "application/graphql-response+json";

bool wantsGraphqlResponse(const HttpRequest &request)
{
    // Looks anywhere in the header, because a client may list several types, as in
    // "application/json, application/graphql-response+json".
    return request.header("accept").contains(graphqlResponseType);
}

// Works on its own copy of the response and rewrites a Content-Type that is already there; it adds
// none. The status is not touched, as answer() has chosen it already.
HttpResponse inMediaType(HttpResponse response, bool graphqlResponse)
{
    if (graphqlResponse)
        for (auto &[name, value] : response.headers)
            if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                value = graphqlResponseType + "; charset=utf-8";
    return response;
}

// An answer with one error. A request refused before anything ran has no "data" entry; one whose
// operation ran and failed has "data": null.
HttpResponse graphqlError(int status, const QString &message, const QString &code, bool ran = false)
{
    QJsonObject error{{QStringLiteral("message"), message}};
    // An empty code leaves out the whole "extensions" entry, so the client does not get an empty
    // string as a code.
    if (!code.isEmpty())
        error.insert(QStringLiteral("extensions"), QJsonObject{{QStringLiteral("code"), code}});
    QJsonObject body{{QStringLiteral("errors"), QJsonArray{error}}};
    // A default QJsonValue is null, which writes "data": null.
    if (ran)
        body.insert(QStringLiteral("data"), QJsonValue());
    return jsonReply(status, body);
}

// The root meta-fields every GraphQL server has: the root type's name, and a type by name (null when the
// schema has no such type).
bool isMetaField(const QString &name)
{
    return name == QLatin1String("__typename") || name == QLatin1String("__type");
}

QJsonValue metaField(const GraphqlField &field, const QString &rootType, const QJsonObject &arguments)
{
    // Answers with "Query" or "Mutation", taken from the operation's type.
    if (field.name == QLatin1String("__typename")) {
        if (field.hasSelection || !field.arguments.isEmpty())
            throw Error{QStringLiteral("The field \"__typename\" takes no arguments and no selection."),
                        validation};
        return rootType;
    }
    if (!field.hasSelection)
        throw Error{QStringLiteral("The field \"__type\" needs a selection of subfields."), validation};
    // The name is the one thing this service tells about a type, so other subfields are refused
    // before the argument is looked at.
    for (const auto &f : field.selection)
        if (f.name != QLatin1String("name") || f.hasSelection)
            throw Error{QStringLiteral("The field \"%1\" does not exist on the type \"__Type\".").arg(f.name),
                        validation};
    const QJsonValue name = arguments.value(QStringLiteral("name"));
    if (!name.isString())
        throw Error{QStringLiteral("Argument \"name\" of \"__type\" is required."), badInput};
    // Type names that schema() does not list, because they have no table of selectable fields
    // there: the two root types, the input object and the scalars.
    static const QStringList others{
        QStringLiteral("Query"),  QStringLiteral("Mutation"), QStringLiteral("LiveTestAutoInput"),
        QStringLiteral("String"), QStringLiteral("Int"),      QStringLiteral("Float"),
        QStringLiteral("Boolean")};
    if (!schema().contains(name.toString()) && !others.contains(name.toString()))
        return QJsonValue::Null;
    QJsonObject type;
    // The check above leaves only "name" in the selection, so __type(name: "Company") { name }
    // gives {"name": "Company"}.
    for (const auto &f : field.selection)
        type.insert(f.name, name);
    return type;
}

QJsonValue isoOrNull(qint64 ms)
{
    // Zero or less stands for a moment that has not come, such as the last run of a test that was
    // never run. A time of 1500 gives "1970-01-01T00:00:01.500Z".
    if (ms <= 0)
        return QJsonValue::Null;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// The three objects are used without null checks while a request is handled, so they must be there
// for as long as the service answers requests.
GraphqlService::GraphqlService(DemoWorld *world, RunEngine *engine, AuthService *auth)
    : m_world(world), m_engine(engine), m_auth(auth)
{
}

HttpResponse GraphqlService::handle(const HttpRequest &request)
{
    // Read once and used twice: answer() picks the status of a refusal by it, and inMediaType()
    // sets the matching type. Wrapping answer() here means none of its many returns has to care
    // about the header.
    const bool graphqlResponse = wantsGraphqlResponse(request);
    return inMediaType(answer(request, graphqlResponse), graphqlResponse);
}

HttpResponse GraphqlService::answer(const HttpRequest &request, bool graphqlResponse)
{
    // The checks of the HTTP form come first and return directly with their own status, which does
    // not depend on the media type the client asked for.
    if (request.method != "POST")
        return graphqlError(405, QStringLiteral("Send GraphQL requests as POST with a JSON body."), badInput)
            .withHeader("Allow", "POST");
    // Compares the start only, in lower case, so that a parameter such as "; charset=utf-8" may
    // follow.
    if (!request.header("content-type").trimmed().toLower().startsWith("application/json"))
        return graphqlError(415, QStringLiteral("Send the request body as application/json."), badInput);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return graphqlError(
            400, QStringLiteral("The request body is not valid JSON: %1.").arg(parseError.errorString()),
            badInput);
    if (!doc.isObject())
        return graphqlError(400, QStringLiteral("The request body must be a JSON object."), badInput);
    const QJsonObject envelope = doc.object();
    const QJsonValue queryValue = envelope.value(QStringLiteral("query"));
    if (!queryValue.isString() || queryValue.toString().trimmed().isEmpty())
        return graphqlError(400, QStringLiteral("The request has no \"query\" text."), badInput);
    // Stands before the parser so that an overlong document is never parsed. The length is in
    // UTF-16 units, as QString counts, and includes surrounding blanks.
    if (queryValue.toString().size() > maxDocumentLength)
        return graphqlError(
            413, QStringLiteral("The GraphQL document is longer than %1 characters.").arg(maxDocumentLength),
            badInput);
    // Absent and null both mean no variables: toObject() further down makes an empty object of
    // either.
    const QJsonValue variablesValue = envelope.value(QStringLiteral("variables"));
    if (!variablesValue.isUndefined() && !variablesValue.isNull() && !variablesValue.isObject())
        return graphqlError(400, QStringLiteral("\"variables\" must be a JSON object."), badInput);
    const QJsonValue requestedName = envelope.value(QStringLiteral("operationName"));
    if (!requestedName.isUndefined() && !requestedName.isNull() && !requestedName.isString())
        return graphqlError(400, QStringLiteral("\"operationName\" must be a string."), badInput);

    // Comes after the checks of the body and before the document is parsed. Without a token,
    // broken JSON is answered 400, but a query with a syntax error is answered 401.
    const QString token = request.bearerToken();
    if (token.isEmpty())
        return graphqlError(401, QStringLiteral("Sign in to use this service."),
                            QStringLiteral("AUTH_NOT_AUTHENTICATED"));
    // A token that does not verify is answered with status 200 and "data": null, unlike a missing
    // one, so a client has to read the error code to notice it.
    const auto caller = m_auth->verify(token);
    if (!caller)
        return graphqlError(200, QStringLiteral("Your sign-in has expired."),
                            QStringLiteral("AUTH_NOT_AUTHENTICATED"), true);

    // A request refused before its operation runs: 400 under the GraphQL-over-HTTP media type.
    const int refused = graphqlResponse ? 400 : 200;
    // Declared outside the try block because execute() needs them after it. field points into
    // document, so document must not be assigned again or moved once field is set. root stays null
    // for a meta-field, and the code below uses that to tell the two apart.
    const GraphqlField *field = nullptr;
    const RootField *root = nullptr;
    QJsonObject arguments;
    QString rootType;
    std::optional<GraphqlDocument> document;
    try {
        QString syntaxError;
        bool tooDeep = false;
        document = GraphqlDocument::parse(queryValue.toString(), &syntaxError, &tooDeep);
        // Must come before the general syntax error: nesting that is too deep is always 400, while
        // other parse failures take the status in refused.
        if (tooDeep)
            return graphqlError(400, syntaxError, badInput);
        if (!document)
            throw Error{syntaxError, QStringLiteral("GRAPHQL_PARSE_FAILED")};
        // A document holds a single operation, so a name sent beside it can only confirm that one.
        // Leaving the name out or sending null skips this check.
        if (requestedName.isString() && requestedName.toString() != document->operationName)
            throw Error{QStringLiteral("Unknown operation \"%1\".").arg(requestedName.toString()),
                        validation};
        // The rest of the method, and execute(), work on a single field, so the first one may
        // stand for the whole operation from here on.
        if (document->rootFields.size() != 1)
            throw Error{QStringLiteral("Ask for exactly one field per operation."), validation};
        field = &document->rootFields.constFirst();
        rootType = document->operationType == QLatin1String("mutation") ? QStringLiteral("Mutation")
                                                                        : QStringLiteral("Query");
        const auto found = rootFields().constFind(field->name);
        if (!isMetaField(field->name)) {
            // A field used under the wrong operation type is reported as unknown there: query {
            // Quorvant_setActiveCompany } is told that it does not exist on "Query". The end test
            // has to come first, since found may only be read when it points at an entry.
            if (found == rootFields().cend() || found->operationType != document->operationType)
                throw Error{QStringLiteral("The field \"%1\" does not exist on the type \"%2\".")
                                .arg(field->name, rootType),
                            validation};
            // Each root field goes with one operation name, so Quorvant_myCompanies is answered
            // only inside an operation called TeacherMyCompanies.
            if (found->operationName != document->operationName)
                throw Error{QStringLiteral("Unknown operation \"%1\".").arg(document->operationName),
                            validation};
            root = &*found;
        }

        const QJsonObject variables = variablesValue.toObject();
        // A null counts as not given, in line with the non-null type the variable was declared
        // with.
        for (const auto &name : document->requiredVariables)
            if (variables.value(name).isNull() || variables.value(name).isUndefined())
                throw Error{
                    QStringLiteral("Variable \"$%1\" is required: its type is non-null.").arg(name),
                    badInput};
        for (const auto &[name, value] : field->arguments) {
            // The first case goes by the table. Without a table entry the field is a meta-field,
            // and there only "name" on "__type" is known.
            const bool known = root ? std::any_of(root->arguments.begin(), root->arguments.end(),
                                                  [&](const auto &a) { return a.first == name; })
                                    : field->name == QLatin1String("__type") && name == QLatin1String("name");
            if (!known)
                throw Error{QStringLiteral("Unknown argument \"%1\" on \"%2\".").arg(name, field->name),
                            validation};
            QStringList used;
            // A declared variable that was not sent becomes null here and is judged later by the
            // argument's type: with $take left out, take is null, typeError() lets it pass as
            // optional, and execute() uses 100.
            arguments.insert(name, value.resolve(variables, &used));
            for (const auto &v : used)
                if (!document->declaredVariables.contains(v))
                    throw Error{QStringLiteral("Variable \"$%1\" is not declared by operation \"%2\".")
                                    .arg(v, document->operationName),
                                validation};
        }
        // Meta-fields end here and never reach execute(). metaField() does its own checks of
        // arguments and selection, and what it throws is still answered as a request that did not
        // run.
        if (!root) {
            const QJsonValue value = metaField(*field, rootType, arguments);
            return jsonReply(200, {{QStringLiteral("data"), QJsonObject{{field->name, value}}}});
        }
        // Goes through the declared arguments and not the sent ones, which is how a missing one is
        // found: without testId, value() gives undefined and "String!" makes that an error.
        for (const auto &[name, type] : root->arguments) {
            const QString e = typeError(QStringLiteral("Argument \"%1\" of \"%2\"").arg(name, field->name),
                                        arguments.value(name), type);
            if (!e.isEmpty())
                throw Error{e, badInput};
        }
        // The same two rules checkSelection() applies to nested fields, made here for the root
        // field, which it does not see itself. Quorvant_tutorInviteLiveTestAgain is the scalar
        // case.
        if (root->type.isEmpty() && field->hasSelection)
            throw Error{
                QStringLiteral("The field \"%1\" is a scalar and takes no selection.").arg(field->name),
                validation};
        if (!root->type.isEmpty() && !field->hasSelection)
            throw Error{QStringLiteral("The field \"%1\" needs a selection of subfields.").arg(field->name),
                        validation};
        checkSelection(field->selection, root->type);
    } catch (const Error &e) {
        // Nothing thrown in this block comes from execute(), so a request answered here has
        // changed no account and started no run.
        return graphqlError(refused, e.message, e.code);
    }

    // A block of its own, because a failure from here on belongs to an operation that did run: it
    // is answered 200 with "data": null under either media type.
    try {
        const QJsonValue data =
            execute(*caller, document->operationType, document->operationName, *field, arguments);
        return jsonReply(
            200, {{QStringLiteral("data"), QJsonObject{{field->name, project(data, field->selection)}}}});
    } catch (const Error &e) {
        return graphqlError(200, e.message, e.code, true);
    }
}

// The operation's type and name are not needed, as answer() has already matched them to the field.
// The arguments have passed typeError(), so the conversions below meet the declared type, or null
// where the argument is optional.
QJsonValue GraphqlService::execute(const Caller &caller, const QString &, const QString &,
                                   const GraphqlField &field, const QJsonObject &args)
{
    // Looked up anew although the token was verified, since the account may not be found under
    // that id. The pointer leads into the world's own data, so a change made through it lasts
    // beyond this request.
    DemoAccount *account = m_world->account(caller.userId);
    if (!account)
        throw Error{QStringLiteral("Your sign-in has expired."), QStringLiteral("AUTH_NOT_AUTHENTICATED")};
    // The token's coaching, while the account still belongs to it.
    const QString companyId = account->isActiveMember(caller.companyId) ? caller.companyId : QString();
    const QString name = field.name;
    const QString notFoundCode = QStringLiteral("NOT_FOUND");

    // Lists memberships that are not active as well, marked by isActive, and does not depend on
    // companyId. A caller who has lost the token's coaching can still see the others here. A
    // company that is not found gives an empty name.
    if (name == QLatin1String("Quorvant_myCompanies")) {
        QJsonArray out;
        for (const auto &m : account->memberships) {
            const DemoCompany *c = m_world->company(m.companyId);
            out.append(QJsonObject{{QStringLiteral("companyId"), m.companyId},
                                   {QStringLiteral("name"), c ? c->name : QString()},
                                   {QStringLiteral("roleName"), m.roleName},
                                   {QStringLiteral("isActive"), m.active}});
        }
        return out;
    }
    if (name == QLatin1String("Quorvant_setActiveCompany")) {
        const QString wanted = args.value(QStringLiteral("companyId")).toString();
        // Membership is checked before the change, so a refusal leaves the account as it was.
        if (!account->isActiveMember(wanted))
            throw Error{QStringLiteral("You are not a member of that coaching."),
                        QStringLiteral("FORBIDDEN")};
        // The other branches compare against caller.companyId and not against this field.
        account->activeCompanyId = wanted;
        return QJsonObject{{QStringLiteral("companyId"), wanted}};
    }
    if (name == QLatin1String("Quorvant_tutorLiveTests")) {
        const QJsonValue course = args.value(QStringLiteral("courseId"));
        QJsonArray out;
        for (const auto &t : std::as_const(m_world->tests)) {
            // The course filter applies only when a string was sent; without one, all tests of the
            // coaching are listed. An empty companyId matches no test that names a company.
            if (t.companyId != companyId || (course.isString() && !t.courseIds.contains(course.toString())))
                continue;
            const auto runs = m_engine->runsOfTest(t.id);
            // Stays 0 when the test has no runs, which isoOrNull() turns into null. With starts at
            // 1000 and 5000 it ends at 5000, whatever the order of the runs.
            qint64 last = 0;
            for (const auto *r : runs)
                last = std::max(last, r->startedAt);
            // Filled in the order of courseIds, so that an id and its title stand at the same
            // position in the two lists.
            QStringList courseTitles;
            for (const auto &c : t.courseIds)
                courseTitles.append(m_world->courseTitle(c));
            QJsonObject card{
                {QStringLiteral("id"), t.id},
                {QStringLiteral("title"), t.title},
                {QStringLiteral("courseIds"), QJsonArray::fromStringList(t.courseIds)},
                {QStringLiteral("courseTitles"), QJsonArray::fromStringList(courseTitles)},
                {QStringLiteral("subjectTitle"), t.subjectTitle.isEmpty() ? QJsonValue() : t.subjectTitle},
                {QStringLiteral("questionCount"), int(t.questions.size())},
                {QStringLiteral("secondsPerQuestion"), t.secondsPerQuestion},
                {QStringLiteral("runs"), int(runs.size())},
                {QStringLiteral("lastRunAt"), isoOrNull(last)}};
            // The settings are put flat into the card and not nested. Their keys must be listed
            // under TutorLiveTest in schema() to be selectable, and one equal to a key above would
            // replace its value.
            const QJsonObject autoSettings = t.autoSettings.toJson();
            for (auto it = autoSettings.begin(); it != autoSettings.end(); ++it)
                card.insert(it.key(), it.value());
            out.append(card);
        }
        return out;
    }
    if (name == QLatin1String("Quorvant_tutorLiveTestBatches")) {
        const DemoTest *t = m_world->test(args.value(QStringLiteral("testId")).toString());
        // A test of another coaching gets the same answer as one that does not exist, so the reply
        // does not reveal that the id is in use elsewhere.
        if (!t || t->companyId != companyId)
            throw Error{QStringLiteral("Live test not found."), notFoundCode};
        QJsonArray out;
        for (const DemoBatch *b : m_world->batchesOfTest(*t))
            out.append(QJsonObject{{QStringLiteral("batchId"), b->id},
                                   {QStringLiteral("batchName"), b->name},
                                   {QStringLiteral("courseId"), b->courseId},
                                   {QStringLiteral("courseTitle"), m_world->courseTitle(b->courseId)},
                                   {QStringLiteral("studentCount"), int(b->studentIds.size())}});
        return out;
    }
    if (name == QLatin1String("Quorvant_tutorLiveTestSessions")) {
        const QJsonValue takeValue = args.value(QStringLiteral("take"));
        // The value is a whole number by now, so toInt() loses nothing. A missing or null take
        // means 100; 0 and 501 are refused and not pulled into range.
        const int take = takeValue.isDouble() ? takeValue.toInt() : 100;
        if (take < 1 || take > 500)
            throw Error{QStringLiteral("Argument \"take\" must be from 1 to 500."), badInput};
        QJsonArray out;
        // Keeps the order the engine gives and takes the runs from its front.
        for (const LiveRun *r : m_engine->runsOfCompany(companyId)) {
            if (out.size() >= take)
                break;
            out.append(r->sessionJson(int(r->questions.size())));
        }
        return out;
    }
    if (name == QLatin1String("Quorvant_tutorLiveTestResult")) {
        const LiveRun *r = m_engine->run(args.value(QStringLiteral("sessionId")).toString());
        if (!r || r->companyId != companyId)
            throw Error{QStringLiteral("Live test run not found."), notFoundCode};
        QJsonObject result = r->resultsJson();
        // The session is added to the engine's results here, because LiveTestResult offers it
        // beside them as a field of its own.
        result.insert(QStringLiteral("session"), r->sessionJson(int(r->questions.size())));
        return result;
    }
    if (name == QLatin1String("Quorvant_tutorStartLiveTest")) {
        // Asked before the test is looked up, so an account without the permission is refused in
        // the same way whatever testId it sends.
        if (!account->canHostLiveTests())
            throw Error{
                QStringLiteral("This account may not run live tests. Ask your admin for the \"Tests\" or "
                               "\"Live host\" permission."),
                QStringLiteral("FORBIDDEN")};
        const DemoTest *t = m_world->test(args.value(QStringLiteral("testId")).toString());
        if (!t || t->companyId != companyId)
            throw Error{QStringLiteral("Live test not found."), notFoundCode};
        RunEngine::StartRequest req;
        // A missing or null wholeCourse counts as false, which makes the list of batches necessary
        // below.
        req.wholeCourse = args.value(QStringLiteral("wholeCourse")).toBool();
        for (const auto &v : args.value(QStringLiteral("courseIds")).toArray())
            req.courseIds.append(v.toString());
        for (const auto &v : args.value(QStringLiteral("batchIds")).toArray())
            req.batchIds.append(v.toString());
        // An empty batchIds list may accompany wholeCourse, since it chooses nothing.
        if (req.wholeCourse && !req.batchIds.isEmpty())
            throw Error{QStringLiteral("Choose either whole courses or batches, not both."), badInput};
        // Tests that a list was sent, not that it has entries: an empty one goes on to start().
        if (!req.wholeCourse && !args.value(QStringLiteral("batchIds")).isArray())
            throw Error{QStringLiteral("Choose the batches, or the whole course."), badInput};
        const QJsonValue autoValue = args.value(QStringLiteral("auto"));
        // Without "auto" the request keeps the settings StartRequest began with. With it they are
        // replaced as a whole, so a field left out takes the default given here and not a value
        // stored with the test.
        if (autoValue.isObject()) {
            const QJsonObject a = autoValue.toObject();
            DemoAutoSettings s;
            s.autoReveal = a.value(QStringLiteral("autoReveal")).toBool();
            s.autoNext = a.value(QStringLiteral("autoNext")).toBool();
            // toInt(8) covers a missing or null value, and the clamp pulls the rest into range
            // without an error: 1 becomes 3, 100 becomes 60, nothing sent gives 8.
            s.revealSeconds = std::clamp(a.value(QStringLiteral("revealSeconds")).toInt(8), 3, 60);
            // 0 is both the default and the lower bound; 5000 becomes 3600.
            s.autoStartSeconds = std::clamp(a.value(QStringLiteral("autoStartSeconds")).toInt(0), 0, 3600);
            req.autoSettings = s;
        }
        QString error;
        // start() refuses by returning null and putting its reason into error, which is passed on
        // to the client word for word.
        LiveRun *r = m_engine->start(*account, *t, req, &error);
        if (!r)
            throw Error{error, badInput};
        return r->sessionJson(int(r->questions.size()));
    }
    if (name == QLatin1String("Quorvant_tutorInviteLiveTestAgain")) {
        const QString sessionId = args.value(QStringLiteral("sessionId")).toString();
        const LiveRun *r = m_engine->run(sessionId);
        // Has to be checked here, because inviteAgain() is given the user and the session but not
        // the coaching.
        if (!r || r->companyId != companyId)
            throw Error{QStringLiteral("Live test run not found."), notFoundCode};
        QString error;
        const int count = m_engine->inviteAgain(caller.userId, sessionId, &error);
        // Only a negative count is a failure. 0 is an ordinary answer, sent as a bare number
        // because the field is a scalar and project() leaves it alone.
        if (count < 0)
            throw Error{error, QStringLiteral("FORBIDDEN")};
        return count;
    }
    // answer() lets only names from rootFields() come this far, so this is reached when an entry
    // there has no branch above.
    throw Error{QStringLiteral("The field \"%1\" does not exist.").arg(name), validation};
}

} // namespace qv::demo
