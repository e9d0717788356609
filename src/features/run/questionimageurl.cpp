/*
 * Turns a question's picture value into an address to fetch: blank gives an empty QUrl, http(s)
 * stays as given, and "media/a.png" resolves as "/media/a.png".
 */
#include "features/run/questionimageurl.h"

namespace qv {

QUrl questionImageUrl(const AppConfig &config, const QString &imageUrl)
{
    const QString url = imageUrl.trimmed();
    if (url.isEmpty())
        return {};
    if (url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QUrl(url);
    return config.resolve(url.startsWith(QLatin1Char('/')) ? url : QLatin1Char('/') + url);
}

} // namespace qv
