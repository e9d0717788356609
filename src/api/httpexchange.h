#pragma once

#include "httpanswer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// Sends one request and waits for its answer, at most `timeout` (zero: no limit). A time-out or a
// transport failure raises NetworkException; a late answer is dropped.
QCoro::Task<HttpAnswer> httpExchange(QNetworkAccessManager *http, QNetworkRequest request, QByteArray verb,
                                     QByteArray body, std::chrono::milliseconds timeout);

} // namespace qv
