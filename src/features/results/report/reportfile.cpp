/*
 * Builds the path of a saved report and writes the file. The name is put together from a cleaned
 * title or id and a time stamp, the folder is picked and made when missing, and write() replaces
 * the target in a single step. Every failure goes through fail(), which wraps the reason in a
 * translated sentence and throws it as ReportFileError.
 */
#include "features/results/report/reportfile.h"

#include "l10n/l10n.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace qv {

namespace {

// Characters are removed before white space is joined, so the gap they leave closes too: "Unit 2 /
// Test" becomes "Unit 2  Test" and then "Unit-2-Test". A tab or line break is not in the allowed
// set and vanishes without leaving a "-".
QString cleaned(const QString &text)
{
    static const QRegularExpression notAllowed(QStringLiteral("[^A-Za-z0-9 _-]+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out = text;
    out.remove(notAllowed);
    out = out.trimmed();
    out.replace(spaces, QStringLiteral("-"));
    // A very long title must not make a name the file system refuses.
    return out.left(ReportFile::MaxNamePartLength);
}

[[noreturn]] void fail(const QString &reason)
{
    throw ReportFileError(l10n().reportNotSaved(reason));
}

} // namespace

QString ReportFile::namePart(const QString &title, const QString &sessionId)
{
    QString part = cleaned(title);
    if (part.isEmpty())
        part = cleaned(sessionId);
    // Reached when neither text holds an allowed character; the same id gives the same 12 hex
    // digits each time.
    if (part.isEmpty())
        part = QString::fromLatin1(
            QCryptographicHash::hash(sessionId.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return part;
}

QString ReportFile::timeStamp(const QDateTime &localTime)
{
    // The first 16 characters of "2025-03-05T15:07:42" end at the minutes; the colon goes because
    // Windows refuses it in file names.
    return localTime.toLocalTime().toString(Qt::ISODate).left(16).remove(QLatin1Char(':'));
}

QString ReportFile::fileName(const QString &title, const QString &sessionId, const QDateTime &localTime)
{
    return QStringLiteral("live-test-") + namePart(title, sessionId) + QLatin1Char('-') +
           timeStamp(localTime) + QStringLiteral(".csv");
}

QString ReportFile::folder()
{
    return folderOf(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString ReportFile::folderOf(const QString &downloads, const QString &documents)
{
    const QString path = downloads.isEmpty() ? documents : downloads;
    if (path.isEmpty())
        fail(l10n().reportNoFolder());
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(path))
        fail(l10n().reportFolderNotMade(path));
    return QDir::cleanPath(path);
}

void ReportFile::write(const QString &path, const QByteArray &bytes)
{
    // Written beside the target and renamed over it at the end, so a failure never leaves half a report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // Leaving without commit() discards the temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(file.errorString());
#ifdef Q_OS_UNIX
    // flush() only hands the bytes to the system; fsync() waits until they are on the disk, so
    // commit() does not rename a file whose data could still be lost.
    if (::fsync(file.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (!file.commit())
        fail(file.errorString());
}

} // namespace qv
