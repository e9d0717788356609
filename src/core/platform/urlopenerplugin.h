#pragma once

#include <QCoroTask>
#include <QUrl>

namespace qv {

class UrlOpenerPlugin {
public:
    virtual ~UrlOpenerPlugin() = default;
    // Opens a web address or a local file in its default application; false when nothing could open it.
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};

} // namespace qv
