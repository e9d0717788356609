#pragma once

#include "demoreply.h"
#include "httprequest.h"

#include <QJsonObject>

namespace qv::demo {

class AuthService;
class DemoWorld;
class RunEngine;
struct Caller;
struct GraphqlField;

// The backend's GraphQL endpoint: the eight teacher operations (and the root meta-fields __typename and
// __type), checked against a small schema, answered with exactly the fields asked for. Errors follow the
// GraphQL-over-HTTP conventions for both media types, plain JSON and application/graphql-response+json.
class GraphqlService {
public:
    GraphqlService(DemoWorld *world, RunEngine *engine, AuthService *auth);

    HttpResponse handle(const HttpRequest &request);

    // Longer documents are refused (413) before they are parsed: the program's largest is a few hundred.
    static constexpr qsizetype maxDocumentLength = 16 * 1024;

    // Thrown by the resolvers; becomes one entry of "errors".
    struct Error {
        QString message;
        QString code;
    };

private:
    HttpResponse answer(const HttpRequest &request, bool graphqlResponse);
    QJsonValue execute(const Caller &caller, const QString &operationType, const QString &operationName,
                       const GraphqlField &field, const QJsonObject &arguments);

    DemoWorld *m_world;
    RunEngine *m_engine;
    AuthService *m_auth;
};

} // namespace qv::demo
