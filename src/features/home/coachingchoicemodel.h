#pragma once

#include "auth/sessioncontroller.h"
#include "ui/dialogs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The settings dialog's coachings: which one is active, whether switching is offered, and the switch.
// Services, handed in by the dialog: session switches the coaching, dialogs shows a failure.
class CoachingChoiceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::SessionController *session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(qv::Dialogs *dialogs READ dialogs WRITE setDialogs NOTIFY servicesChanged)
    // The coaching list (Company values); while it loads or has failed, the last one given stays.
    Q_PROPERTY(QVariantList companies READ companies WRITE setCompanies NOTIFY changed)
    // The session's company id.
    Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId NOTIFY changed)
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY changed)
    Q_PROPERTY(QString activeName READ activeName NOTIFY changed)
    Q_PROPERTY(bool canSwitch READ canSwitch NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY switchingChanged)

public:
    explicit CoachingChoiceModel(QObject *parent = nullptr);

    SessionController *session() const { return m_session; }
    void setSession(SessionController *session);
    Dialogs *dialogs() const { return m_dialogs; }
    void setDialogs(Dialogs *dialogs);

    QVariantList companies() const { return m_companies; }
    void setCompanies(const QVariantList &companies);
    QString companyId() const { return m_companyId; }
    void setCompanyId(const QString &companyId);

    // The first coaching of the list with the session's company id.
    bool hasActive() const { return activeIndex() >= 0; }
    QString activeName() const;
    bool canSwitch() const { return m_companies.size() >= 2; }
    bool switching() const { return m_switching; }

    // Switches to the coaching unless it is the current one (or none was chosen). A failure shows a
    // message bar while this element still exists.
    Q_INVOKABLE void choose(const QString &companyId);

signals:
    void servicesChanged();
    void changed();
    void switchingChanged();

private:
    int activeIndex() const;
    QCoro::Task<void> switchTo(QString companyId);

    QPointer<SessionController> m_session;
    QPointer<Dialogs> m_dialogs;
    QVariantList m_companies;
    QString m_companyId;
    bool m_switching = false;
};

} // namespace qv
