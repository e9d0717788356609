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

// Whether Qt may send the request again by itself when its connection closes before the answer: fine for
// a request that only reads, not for one that changes something the server may already have changed.
enum class Resend { Allowed, Never };

// Sends one request and waits for its answer, at most `timeout` (zero: no limit). A time-out or a
// transport failure raises NetworkException; a late answer is dropped.
QCoro::Task<HttpAnswer> httpExchange(QNetworkAccessManager *http, QNetworkRequest request, QByteArray verb,
                                     QByteArray body, std::chrono::milliseconds timeout,
                                     Resend resend = Resend::Allowed);

} // namespace qv
