#include "features/results/report/reportdownload.h"

#include "api/livetestapi.h"
#include "api/messageof.h"
#include "app/app.h"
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

QCoro::Task<void> downloadReport(QPointer<QObject> context, LiveTestApi *api, QString sessionId,
                                 QString title)
{
    QString failure;
    try {
        if (!api)
            throw std::runtime_error("no live test API");
        const QByteArray bytes = co_await api->reportCsv(sessionId);
        const QString folder = ReportFile::folder();
        const QDateTime now = LocalClock::now();
        const QString path = folder + QLatin1Char('/') + ReportFile::fileName(title, sessionId, now);
        ReportFile::write(path, bytes);
        if (!context)
            co_return;
        const QUrl url = QUrl::fromLocalFile(path);
        Dialogs::instance()->message(l10n().reportSaved(QDir::toNativeSeparators(path)), l10n().openFile(),
                                     [url] { openFile(url); });
        co_return;
    } catch (const ReportFileError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = messageOf(e);
    }
    if (context)
        Dialogs::instance()->toast(failure);
}

ReportDownload::ReportDownload(QObject *parent) : QObject(parent) {}

void ReportDownload::start(QObject *context, const QString &sessionId, const QString &title)
{
    App *container = App::current();
    downloadReport(QPointer<QObject>(context), container ? container->liveTestApi() : nullptr, sessionId,
                   title);
}

} // namespace qv
