/*
 * Offers the live test calls as coroutines over two borrowed objects, a GraphqlClient for the
 * operations and a QNetworkAccessManager for the report. Either may be destroyed first, so both
 * are held as guarded pointers.
 */
#pragma once

#include "core/appconfig.h"
#include "graphqlclient.h"
#include "livetestapi.h"

#include <QPointer>

class QNetworkAccessManager;

namespace qv {

// LiveTestApi over fixed GraphQL operations; the report is a plain authorised GET.
class GraphqlLiveTestApi : public LiveTestApi {
public:
    GraphqlLiveTestApi(GraphqlClient *graphql, QNetworkAccessManager *http, AppConfig config,
                       GraphqlClient::TokenSource validToken);

    // Arguments are taken by value because the coroutines suspend: a reference could dangle before
    // the answer arrives.
    QCoro::Task<QList<LiveTestCard>> liveTests() override;
    QCoro::Task<QList<LiveTestBatch>> batches(QString testId) override;
    QCoro::Task<QList<LiveTestSession>> sessions(int take) override;
    QCoro::Task<LiveTestResult> result(QString sessionId) override;
    QCoro::Task<LiveTestSession> start(QString testId, std::optional<AutoSettings> autoSettings,
                                       bool wholeCourse = false, QStringList courseIds = {},
                                       QStringList batchIds = {}) override;
    QCoro::Task<int> inviteAgain(QString sessionId) override;
    QCoro::Task<QByteArray> reportCsv(QString sessionId) override;

    // The start mutation and its variables for an audience and optional auto settings.
    struct StartOperation {
        QString text;
        QJsonObject variables;
    };
    // Static and free of network access: the result depends on the arguments alone, so it can be
    // examined without a client.
    static StartOperation startOperation(const QString &testId,
                                         const std::optional<AutoSettings> &autoSettings, bool wholeCourse,
                                         const QStringList &courseIds, const QStringList &batchIds);

private:
    QCoro::Task<QJsonObject> query(QString operation, QJsonObject variables);

    QPointer<GraphqlClient> m_graphql;
    QPointer<QNetworkAccessManager> m_http;
    AppConfig m_config;
    // Called for the report only, since GraphqlClient attaches its own token to operations. May be
    // empty; the report request then has no authorization header.
    GraphqlClient::TokenSource m_validToken;
};

} // namespace qv
