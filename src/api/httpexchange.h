#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// What came back from a server that answered at all, whatever the status.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray date; // the "date" header; empty when there was none
};

// Sends one request and waits for its answer, at most `timeout` (zero: no limit). A time-out or a
// transport failure raises NetworkException; a late answer is dropped.
QCoro::Task<HttpAnswer> httpExchange(QNetworkAccessManager *http, QNetworkRequest request, QByteArray verb,
                                     QByteArray body, std::chrono::milliseconds timeout);

} // namespace qv
