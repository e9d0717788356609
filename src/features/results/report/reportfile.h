#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace qv {

// Why a report could not be saved, in the words the teacher is shown.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Where a run's report is saved and how: a readable name in the downloads folder, written whole or not at
// all.
class ReportFile {
public:
    static constexpr int MaxNamePartLength = 100;

    // The title's letters A-Z, digits, spaces, "_" and "-", runs of white space as one "-". When the title
    // leaves nothing, the session id cleaned the same way, so an id can never lead outside the folder; when
    // that leaves nothing either, a short hash of the id. Never empty, never longer than MaxNamePartLength.
    static QString namePart(const QString &title, const QString &sessionId);
    // "2025-03-05T1507": the local time to the minute.
    static QString timeStamp(const QDateTime &localTime);
    // "live-test-Algebra-Quiz-3-2025-03-05T1507.csv"
    static QString fileName(const QString &title, const QString &sessionId, const QDateTime &localTime);

    // The user's downloads folder, else the documents folder, made when missing. Throws ReportFileError
    // when there is none to write to.
    static QString folder();
    // The same choice between the folders the platform names (empty: it names none).
    static QString folderOf(const QString &downloads, const QString &documents);
    // Replaces the file with all of the bytes, flushed to disk; on failure the earlier file stays as it was
    // and ReportFileError says why.
    static void write(const QString &path, const QByteArray &bytes);
};

} // namespace qv
