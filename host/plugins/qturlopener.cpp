/*
 * Passes the URL to the desktop and returns Qt's success flag.
 */
#include "plugins/qturlopener.h"

#include <QDesktopServices>

namespace qv::host {

QCoro::Task<bool> QtUrlOpener::open(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

} // namespace qv::host
