/*
 * Fetches a run's report, writes it to disk and tells the outcome through the dialogs, in one
 * coroutine that ReportDownload::start() launches without waiting for it. The only wait is for the
 * bytes; naming and writing follow without a break. The context and the dialogs are checked after
 * the write, so a report whose screen has closed is still saved, only silently.
 */
#include "features/results/report/reportdownload.h"

#include "api/livetestapi.h"
#include "api/messageof.h"
#include "core/localclock.h"
#include "core/platform/platform.h"
#include "features/results/report/reportfile.h"
#include "l10n/l10n.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QUrl>
#include <exception>

namespace qv {

namespace {

// The url is a copy because the button's handler does not wait for this coroutine.
QCoro::Task<void> openFile(QUrl url)
{
    // Whether it opened is not the teacher's concern here: a failure shows nothing.
    try {
        if (UrlOpenerPlugin *opener = Platform::urlOpener())
            co_await opener->open(url);
    } catch (...) {
    }
}

} // namespace

QCoro::Task<void> downloadReport(QPointer<QObject> context, LiveTestApi *api, Dialogs *dialogs,
                                 QString sessionId, QString title)
{
    const QPointer<Dialogs> shown(dialogs);
    QString failure;
    try {
        // Thrown rather than returned, so a missing service ends in the same toast as a failed
        // request.
        if (!api)
            throw std::runtime_error("no live test API");
        const QByteArray bytes = co_await api->reportCsv(sessionId);
        const QString folder = ReportFile::folder();
        const QDateTime now = LocalClock::now();
        const QString path = folder + QLatin1Char('/') + ReportFile::fileName(title, sessionId, now);
        ReportFile::write(path, bytes);
        if (!context || !shown)
            co_return;
        const QUrl url = QUrl::fromLocalFile(path);
        shown->message(l10n().reportSaved(QDir::toNativeSeparators(path)), l10n().openFile(),
                       [url] { openFile(url); });
        co_return;
    } catch (const ReportFileError &e) {
        // This handler must stand before the one for std::exception, its base class; the message
        // is already worded for the user and needs no messageOf().
        failure = e.message();
    } catch (const std::exception &e) {
        failure = messageOf(e);
    }
    if (context && shown)
        shown->toast(failure);
}

ReportDownload::ReportDownload(QObject *parent) : QObject(parent) {}

void ReportDownload::setApi(LiveTestApi *api)
{
    if (api == m_api)
        return;
    m_api = api;
    emit servicesChanged();
}

void ReportDownload::setDialogs(Dialogs *dialogs)
{
    if (dialogs == m_dialogs)
        return;
    m_dialogs = dialogs;
    emit servicesChanged();
}

void ReportDownload::start(const QString &sessionId, const QString &title)
{
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    downloadReport(QPointer<QObject>(this), m_api, m_dialogs, sessionId, title);
}

} // namespace qv
