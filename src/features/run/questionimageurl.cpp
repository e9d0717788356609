#include "features/run/questionimageurl.h"

#include "core/appconfig.h"

namespace qv {

QUrl questionImageUrl(const QString &apiBase, const QString &imageUrl)
{
    const QString url = imageUrl.trimmed();
    if (url.isEmpty())
        return {};
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(url);
    // Resolved as every backend address is; only the backend's base takes part.
    const AppConfig backend(apiBase, QString(), QString());
    return backend.resolve(url.startsWith(QLatin1Char('/')) ? url : QLatin1Char('/') + url);
}

} // namespace qv
