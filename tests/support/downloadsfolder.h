#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qv::test {

// A downloads folder in a temporary home, found the way the desktop names it: a user-dirs.dirs under
// XDG_CONFIG_HOME points XDG_DOWNLOAD_DIR at it. The folder itself is left for the program to make.
class DownloadsFolder {
public:
    // Writes the desktop's user-dirs.dirs for a folder of this name and points XDG_CONFIG_HOME at it for
    // the rest of the process; false when the temporary home cannot be made or written.
    bool install(const QString &folderName);

    QString path() const { return m_path; }
    // The names of the files saved into it.
    QStringList files() const;
    // Removes the folder and all in it, so the next case starts with none.
    void clear() const;

private:
    QTemporaryDir m_home;
    QString m_path;
};

} // namespace qv::test
