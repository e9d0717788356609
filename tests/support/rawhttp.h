#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qv::test {

// Writes raw bytes on a fresh loopback connection and returns what the server sent until it closed the
// connection or timeoutMs passed. "no connection" when the connection could not be made.
QByteArray rawExchange(quint16 port, const QByteArray &bytes, int timeoutMs = 2000);

// The status code of the first response in raw bytes; 0 when there is none.
int rawStatus(const QByteArray &answer);

} // namespace qv::test
