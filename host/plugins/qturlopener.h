/*
 * Declares a URL opener that reports its result as a coroutine's bool.
 */
#pragma once

#include "core/platform/urlopenerplugin.h"

namespace qv::host {

class QtUrlOpener : public UrlOpenerPlugin {
public:
    QCoro::Task<bool> open(QUrl url) override;
};

} // namespace qv::host
