#pragma once

#include "transporttype.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace qv::signalr {

// The server's answer to a negotiation: a connection, a redirect, or an error.
struct NegotiateResponse {
    struct Transport {
        QString name;
        QStringList transferFormats;
    };

    QString connectionId;
    // The value of "id" on every later request; equals connectionId for version 0 answers.
    QString connectionToken;
    int negotiateVersion = 0;
    QList<Transport> availableTransports;
    QUrl url;                           // redirect target, when set
    std::optional<QString> accessToken; // replaces the supplier's token after a redirect
    std::optional<QString> error;

    bool isRedirect() const { return !url.isEmpty(); }

    // Throws SignalrException when the body is not a negotiation answer.
    static NegotiateResponse fromJson(const QByteArray &body);
};

} // namespace qv::signalr
