#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The names of the container's disposable entries, the one place both sides take them from: C++ as
// Entries::liveTests(), QML as Entries.liveTests, so a misspelt name fails to compile or to lint instead of
// holding nothing at run time. What each entry loads or makes is defined in App::defineEntries().
class Entries : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString liveTests READ liveTests CONSTANT)
    Q_PROPERTY(QString pastSessions READ pastSessions CONSTANT)
    Q_PROPERTY(QString companies READ companies CONSTANT)
    Q_PROPERTY(QString batches READ batches CONSTANT)
    Q_PROPERTY(QString result READ result CONSTANT)
    Q_PROPERTY(QString run READ run CONSTANT)

public:
    using QObject::QObject;

    // The coaching's live tests; loads again when the session's company id changes.
    static QString liveTests() { return QStringLiteral("liveTests"); }
    // The coaching's past runs; loads again when the session's company id changes.
    static QString pastSessions() { return QStringLiteral("pastSessions"); }
    // The teacher's coachings; loads again when the session's company id changes.
    static QString companies() { return QStringLiteral("companies"); }
    // A test's batches, keyed by test id.
    static QString batches() { return QStringLiteral("batches"); }
    // A run's result, keyed by session id.
    static QString result() { return QStringLiteral("result"); }
    // A run's controller, keyed by its RunArgs (equal by session id).
    static QString run() { return QStringLiteral("run"); }
};

} // namespace qv
