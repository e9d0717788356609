#pragma once

#include "api/livetestapi.h"
#include "ui/dialogs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Saves a run's report from the backend into the downloads folder and says where it went through dialogs,
// with a message bar whose "Open" shows the file. Never fails toward its caller: every failure ends in a
// toast, and nothing is shown once the context (what asked) has gone.
QCoro::Task<void> downloadReport(QPointer<QObject> context, LiveTestApi *api, Dialogs *dialogs,
                                 QString sessionId, QString title);

// A screen's way to the report, made by the screen with its services handed in:
//     ReportDownload { id: report; api: App.liveTestApi; dialogs: Dialogs }
//     onClicked: report.start(sessionId, title)
// It is the download's context, so nothing is shown once the screen that holds it has gone.
class ReportDownload : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::LiveTestApi *api READ api WRITE setApi NOTIFY servicesChanged)
    Q_PROPERTY(qv::Dialogs *dialogs READ dialogs WRITE setDialogs NOTIFY servicesChanged)

public:
    explicit ReportDownload(QObject *parent = nullptr);

    LiveTestApi *api() const { return m_api; }
    void setApi(LiveTestApi *api);
    Dialogs *dialogs() const { return m_dialogs; }
    void setDialogs(Dialogs *dialogs);

    // Starts a download and goes on.
    Q_INVOKABLE void start(const QString &sessionId, const QString &title);

signals:
    void servicesChanged();

private:
    QPointer<LiveTestApi> m_api;
    QPointer<Dialogs> m_dialogs;
};

} // namespace qv
