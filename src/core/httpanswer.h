#pragma once

#include <QByteArray>

namespace qv {

// What came back from a server that answered at all, whatever the status.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray date; // the "date" header; empty when there was none
};

} // namespace qv
