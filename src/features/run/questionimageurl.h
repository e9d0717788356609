#pragma once

#include <QString>
#include <QUrl>

namespace qv {

// Where a question's picture is fetched: a full web address as given, anything else as a path on the backend
// at apiBase. Only http and https addresses are taken as full ones, so a media value can never point the panel
// at a local file or another scheme.
QUrl questionImageUrl(const QString &apiBase, const QString &imageUrl);

} // namespace qv
