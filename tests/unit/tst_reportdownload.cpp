/*
 * Drives a report download from start to what the user is left with: a saved file and a lasting
 * message, or a toast and no file. The API and the dialogs live as long as the test class, while
 * the host and the download are made anew for each test. The outcome arrives later through the
 * event loop, so each test waits for its message or toast before it checks the rest.
 */
#include "core/networkexception.h"
#include "features/results/report/reportdownload.h"
#include "support/downloadsfolder.h"
#include "support/manualclock.h"
#include "support/recordingdialoghost.h"
#include "support/recordinglivetestapi.h"

#include <QDir>
#include <QtTest>

using namespace qv;
using namespace qv::test;

// The report download as a screen holds it, with a recording live test API and dialogs with a recording
// host handed in; the downloads folder is a temporary one, named the way the desktop names it.
class TestReportDownload : public QObject {
    Q_OBJECT

    DownloadsFolder m_downloads;
    RecordingLiveTestApi m_api;
    Dialogs m_dialogs;
    std::unique_ptr<RecordingDialogHost> m_host;
    std::unique_ptr<ReportDownload> m_report;

private slots:
    void initTestCase() { QVERIFY(m_downloads.install(QStringLiteral("Downloads"))); }
    void init()
    {
        m_downloads.clear();
        m_api.reportRequests.clear();
        m_api.reportFailure = {};
        m_host = std::make_unique<RecordingDialogHost>(&m_dialogs);
        m_report = std::make_unique<ReportDownload>();
        m_report->setApi(&m_api);
        m_report->setDialogs(&m_dialogs);
    }
    // Takes down in the reverse order of init, so that no download is left that could still call
    // on a host already gone.
    void cleanup()
    {
        m_report.reset();
        m_host.reset();
    }

    void theReportIsSavedAndTheBarSaysWhere()
    {
        // Fixes the local time at 09:05 on 14 March 2025, which the file name must show as
        // 2025-03-14T0905.
        const ManualClock clock(QDateTime(QDate(2025, 3, 14), QTime(9, 5)).toMSecsSinceEpoch());
        m_api.report = "name,score\nAsha,9\n";
        m_report->start(QStringLiteral("run-1"), QStringLiteral("Forces: unit 4"));
        // Keeps the event loop running until the message is there; the checks below rely on the
        // file being complete by then.
        QTRY_COMPARE(m_host->messages.size(), 1);
        QCOMPARE(m_api.reportRequests, QStringList{"run-1"});
        QCOMPARE(m_downloads.files(), QStringList{"live-test-Forces-unit-4-2025-03-14T0905.csv"});
        const QString path = m_downloads.path() + "/live-test-Forces-unit-4-2025-03-14T0905.csv";
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), m_api.report);
        const RecordingDialogHost::Message &bar = m_host->messages.first();
        QCOMPARE(bar.text, "Report saved: " + QDir::toNativeSeparators(path));
        QCOMPARE(bar.actionLabel, QStringLiteral("Open"));
        QVERIFY(bar.persist);
        QVERIFY(m_host->toasts.isEmpty());
    }

    void aFailedDownloadToastsWhyAndSavesNothing()
    {
        m_api.reportFailure = std::make_exception_ptr(NetworkException(QStringLiteral("refused")));
        m_report->start(QStringLiteral("run-1"), QStringLiteral("Forces"));
        // The toast gives a general reason for a lost connection, and the exception's own text
        // "refused" does not appear in it.
        QTRY_COMPARE(m_host->toasts,
                     QStringList{"No connection to the server. Check the internet and try again."});
        QVERIFY(m_host->messages.isEmpty());
        QVERIFY(m_downloads.files().isEmpty());
    }
};

QTEST_MAIN(TestReportDownload)
#include "tst_reportdownload.moc"
