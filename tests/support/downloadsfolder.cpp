/*
 * Builds a throwaway home whose user-dirs.dirs names the downloads folder, then lists or removes
 * that folder. install() comes first, since it sets the path files() and clear() work on.
 */
#include "downloadsfolder.h"

#include <QDir>
#include <QFile>

namespace qv::test {

bool DownloadsFolder::install(const QString &folderName)
{
    if (!m_home.isValid())
        return false;
    m_path = m_home.path() + u'/' + folderName;
    const QString config = m_home.path() + QStringLiteral("/config");
    if (!QDir().mkpath(config))
        return false;
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    if (!dirs.open(QIODevice::WriteOnly))
        return false;
    dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(m_path) + "\"\n");
    // Closing writes out the buffered text before the variable leads anyone to it.
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    return true;
}

QStringList DownloadsFolder::files() const
{
    return QDir(m_path).entryList(QDir::Files);
}

void DownloadsFolder::clear() const
{
    QDir(m_path).removeRecursively();
}

} // namespace qv::test
