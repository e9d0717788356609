#pragma once

#include <QJsonArray>
#include <QString>

namespace qv {

// One client invocation of a hub method, as a method handler sees it.
struct SignalrHubCall {
    QString connectionId; // public id (the one negotiate returned as connectionId)
    QString user;         // what the token validator returned; empty without a validator
    QString method;       // the target as the client sent it
    QJsonArray arguments;
};

} // namespace qv
