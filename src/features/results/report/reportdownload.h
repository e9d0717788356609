#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

class LiveTestApi;

// Saves a run's report from the backend into the downloads folder and says where it went, with a message
// bar whose "Open" shows the file. Never fails toward its caller: every failure ends in a toast, and
// nothing is shown once the screen that asked (the context) has gone.
QCoro::Task<void> downloadReport(QPointer<QObject> context, LiveTestApi *api, QString sessionId,
                                 QString title);

// The screens' way in, as the singleton ReportDownload.
class ReportDownload : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ReportDownload(QObject *parent = nullptr);

    // Starts a download with the program's live test API and goes on.
    Q_INVOKABLE void start(QObject *context, const QString &sessionId, const QString &title);
};

} // namespace qv
