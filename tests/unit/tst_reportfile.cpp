/*
 * Checks how a report file gets its name, its folder and its content. The name is built from the
 * cleaned title, or from the session id when cleaning leaves nothing of the title, plus the local
 * time. Writing either replaces the whole file or throws a ReportFileError and leaves the earlier
 * one in place. The file tests work in temporary folders, and the tests that change process limits
 * or environment variables put them back. It needs a Unix system for the resource limits and
 * signals.
 */
#include "features/results/report/reportfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using qv::ReportFile;
using qv::ReportFileError;

namespace {

// A file that cannot be opened gives a marker text, so a comparison can tell it from a file that
// is there but empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lowers the largest file this process may write, as a full disk would stop a write part way.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process. It is ignored before
    // the limit drops, so that the write fails with an error the code under test can report.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_saved;
        // Only the soft limit is lowered. A process without privileges may raise that again up to
        // the hard limit, which the destructor depends on.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // The limit goes back first and the handler second, so the signal is never active under the
    // lowered limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit a second time, perhaps in the middle of another test.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

class TestReportFile : public QObject {
    Q_OBJECT

private slots:
    // ASCII letters, digits, underscores and hyphens stay, a run of spaces becomes one hyphen, and
    // other characters are dropped. In "Unit 5 — Test" the dash goes and the spaces on both sides
    // of it leave a single hyphen. If nothing of the title is left, the session id is cleaned by
    // the same rules.
    void namePart_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("part");
        QTest::newRow("punctuation") << "Algebra Quiz #3!"
                                     << "s1"
                                     << "Algebra-Quiz-3";
        QTest::newRow("spaces around, dash and brackets inside")
            << QString::fromUtf8("  Unit 5 — Test (final)  ") << "s1"
            << "Unit-5-Test-final";
        QTest::newRow("underscore and hyphen stay") << "a_b-c  d"
                                                    << "s1"
                                                    << "a_b-c-d";
        QTest::newRow("Devanagari title: the session id") << QString::fromUtf8("गणित परीक्षा") << "sess-42"
                                                          << "sess-42";
        QTest::newRow("empty title") << ""
                                     << "sess-42"
                                     << "sess-42";
        QTest::newRow("id with a path is cleaned") << ""
                                                   << "../../etc/passwd"
                                                   << "etcpasswd";
        QTest::newRow("id with a slash") << "!!"
                                         << "a/b"
                                         << "ab";
        QTest::newRow("id with spaces") << ""
                                        << " x  y "
                                        << "x-y";
        // Cleaning leaves nothing: the first 12 hex digits of the id's SHA-256 stand in.
        QTest::newRow("id of dots") << ""
                                    << ".."
                                    << "5ec1f7e700f3";
        // The title part is cut to 100 characters, which keeps the full name below the 255 bytes
        // that common file systems allow.
        QTest::newRow("long title is cut") << QString(300, 'a') << "s1" << QString(100, 'a');
    }
    void namePart()
    {
        QFETCH(QString, title);
        QFETCH(QString, sessionId);
        QFETCH(QString, part);
        QCOMPARE(ReportFile::namePart(title, sessionId), part);
    }

    void fileName()
    {
        // Seconds are cut off, not rounded: 15:07:59.999 is still written as 1507.
        const QDateTime at(QDate(2025, 3, 5), QTime(15, 7, 59, 999), Qt::LocalTime);
        QCOMPARE(ReportFile::timeStamp(at), "2025-03-05T1507");
        QCOMPARE(ReportFile::fileName("Algebra Quiz #3!", "s1", at),
                 "live-test-Algebra-Quiz-3-2025-03-05T1507.csv");
        QCOMPARE(ReportFile::fileName(QString::fromUtf8("गणित"), "sess-42", at),
                 "live-test-sess-42-2025-03-05T1507.csv");
        // Any time is written in local time.
        QCOMPARE(ReportFile::timeStamp(at.toUTC()), "2025-03-05T1507");
    }

    void hostileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("sessionId");
        QTest::newRow("parent") << "../../x";
        QTest::newRow("absolute") << "/etc/cron.d/x";
        QTest::newRow("dots") << "..";
        QTest::newRow("backslash") << "..\\..\\x";
        // The text is put together from pieces because a literal holding a NUL character would end
        // there when turned into a QString.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b";
    }
    void hostileNamesStayInTheFolder()
    {
        QFETCH(QString, sessionId);
        QTemporaryDir dir;
        // The title has no character that survives cleaning, which forces the session id into the
        // name.
        const QString name =
            ReportFile::fileName(QString::fromUtf8("परीक्षा"), sessionId, QDateTime::currentDateTime());
        const QString path = dir.path() + '/' + name;
        QCOMPARE(QFileInfo(path).absoluteDir().absolutePath(), QDir(dir.path()).absolutePath());
        QVERIFY(!name.contains('/') && !name.contains('\\') && !name.contains(".."));
        // The name is used for a real write, and the listing then shows exactly that one file in
        // the folder.
        ReportFile::write(path, "x");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }

    void writeReplacesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/r.csv";
        // The first text is longer, 14 bytes against 8, so a write that did not clear the old
        // content would leave a tail behind.
        ReportFile::write(path, "first,longer\r\n");
        ReportFile::write(path, "second\r\n");
        QCOMPARE(readAll(path), "second\r\n");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"r.csv"});
    }

    void aFailedWriteKeepsTheEarlierReport()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/r.csv";
        ReportFile::write(path, "good\r\n");
        const QByteArray big(64 * 1024, 'x');
        {
            // 65536 bytes against a limit of 4096 makes the write fail part way. The block ends
            // the limit before the file is read back.
            FileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(ReportFileError, ReportFile::write(path, big));
        }
        QCOMPARE(readAll(path), "good\r\n");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"r.csv"}); // no temporary file left
    }

    // A path that leads through a plain file fails for every user, whereas removing write
    // permission would not stop a test run as root.
    void aFolderThatCannotBeWrittenIsReported()
    {
        QTemporaryDir dir;
        // A file where the folder should be.
        QFile blocker(dir.path() + "/not-a-folder");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            ReportFile::write(dir.path() + "/not-a-folder/r.csv", "x");
            QFAIL("no error");
        } catch (const ReportFileError &e) {
            QVERIFY2(e.message().startsWith("The report could not be saved: "), qPrintable(e.message()));
        }
    }

    // A platform that names no downloads folder gets the report in the documents folder; one that names
    // neither gets the reason.
    void theFolderFallsBackToDocuments_data()
    {
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("chosen"); // "downloads", "documents", or the error shown
        QTest::newRow("both named") << true << true << "downloads";
        QTest::newRow("no downloads folder") << false << true << "documents";
        QTest::newRow("neither")
            << false << false << "The report could not be saved: there is no downloads or documents folder";
    }
    void theFolderFallsBackToDocuments()
    {
        QFETCH(bool, downloads);
        QFETCH(bool, documents);
        QFETCH(QString, chosen);
        QTemporaryDir home;
        const QString downloadsPath = home.path() + "/downloads";
        const QString documentsPath = home.path() + "/documents";
        QString folder;
        QString error;
        try {
            // An empty path stands for a folder the platform does not name.
            folder = ReportFile::folderOf(downloads ? downloadsPath : QString(),
                                          documents ? documentsPath : QString());
        } catch (const ReportFileError &e) {
            error = e.message();
        }
        if (chosen == u"downloads" || chosen == u"documents") {
            QCOMPARE(error, QString());
            QCOMPARE(folder, home.path() + '/' + chosen);
            // The temporary home starts out without either folder, so folderOf must have created
            // the one it returned.
            QVERIFY(QFileInfo(folder).isDir());
        } else {
            QCOMPARE(error, chosen);
        }
    }

    // On Linux, Qt looks up the downloads folder in user-dirs.dirs under XDG_CONFIG_HOME. The test
    // points that variable at its own file, which names a folder with a space that does not exist
    // yet.
    void downloadsFolderIsMadeWhenMissing()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        QDir().mkpath(home.path() + "/config");
        QFile dirs(home.path() + "/config/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(home.path()) + "/Saved reports\"\n");
        dirs.close();
        const QString folder = ReportFile::folder();
        // The environment is put back before the checks, because a failing QCOMPARE returns at
        // once and would leave later tests with the changed one.
        qputenv("HOME", savedHome);
        // A null result from qgetenv means the variable was not set, which differs from set but
        // empty, so it is removed rather than set to nothing.
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        QCOMPARE(folder, home.path() + "/Saved reports");
        QVERIFY(QFileInfo(folder).isDir());
    }
};

QTEST_GUILESS_MAIN(TestReportFile)
#include "tst_reportfile.moc"
