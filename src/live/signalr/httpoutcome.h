#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkReply>
#include <QString>
#include <functional>

namespace qv::signalr {

// What came back for one HTTP request of the connection, read when its reply has finished.
struct HttpOutcome {
    int status = 0; // 0: no HTTP answer (refused, aborted, timed out)
    QString reason;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;

    bool isOk() const { return status == 200; }
    // "<reason or error>: Status code '<n>'" for an HTTP answer, the network error otherwise.
    QString describe() const;

    static HttpOutcome read(QNetworkReply *reply);
    // Calls done once with the outcome and deletes the reply later. The callback holds no reference to
    // the caller, so aborting the reply from a destructor is safe.
    static void whenFinished(QNetworkReply *reply, std::function<void(const HttpOutcome &)> done);
    static QFuture<HttpOutcome> future(QNetworkReply *reply);
};

} // namespace qv::signalr
