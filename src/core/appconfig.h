#pragma once

#include <QString>
#include <QUrl>

namespace qv {

// Percent-encodes every UTF-8 byte of the text except ASCII letters, digits and - _ . ! ~ * ' ( ), so an id
// stays one path segment ("a b/c" gives "a%20b%2Fc").
QString encodeUriComponent(const QString &text);

// Where the two remote services live; builds every address the program contacts. Immutable.
class AppConfig {
public:
    AppConfig(QString apiBase, QString authBase, QString apikey);

    // The values this build was configured with.
    static AppConfig fromBuild();

    // Backend base URL: scheme and host, optionally a path prefix; a trailing "/" is allowed.
    QString apiBase() const { return m_apiBase; }
    // Auth service base URL, same form.
    QString authBase() const { return m_authBase; }
    // The auth service's publishable key, sent as the "apikey" header.
    QString apikey() const { return m_apikey; }

    // The backend address of a path that begins with "/" (and may carry a query).
    QUrl resolve(const QString &path) const;
    QUrl graphqlUri() const;
    QUrl liveTestHubUri() const;
    QUrl reportUri(const QString &sessionId) const;
    // The auth service address of a path.
    QUrl supabase(const QString &path) const;

private:
    // The url without one trailing "/".
    static QString _trim(const QString &url);

    QString m_apiBase;
    QString m_authBase;
    QString m_apikey;
};

} // namespace qv
