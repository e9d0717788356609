#pragma once

#include <QJsonObject>
#include <QString>

namespace qv::test {

// An unsigned token whose payload is the given claims (the program reads the payload only).
QString makeJwt(const QJsonObject &claims);

} // namespace qv::test
