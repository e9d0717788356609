#pragma once

#include "httpresponse.h"

#include <QJsonObject>

namespace qv::demo {

// A JSON answer with the status first, as the demo routes write them.
inline HttpResponse jsonReply(int status, const QJsonObject &object)
{
    return HttpResponse::json(object, status);
}

} // namespace qv::demo
