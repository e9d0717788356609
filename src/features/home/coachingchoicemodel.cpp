/*
 * Finds the active coaching in the given list by company id and runs the switch to another one.
 * choose() filters the request and launches the switchTo() coroutine, which holds m_switching
 * while the session works and then reports a failure as a toast. The new company id is not stored
 * here; it has to come in through setCompanyId().
 */
#include "features/home/coachingchoicemodel.h"

#include "api/messageof.h"
#include "auth/company.h"
#include "auth/sessioncontroller.h"
#include "ui/dialogs.h"

#include <QPointer>

namespace qv {

CoachingChoiceModel::CoachingChoiceModel(QObject *parent) : QObject(parent) {}

void CoachingChoiceModel::setSession(SessionController *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit servicesChanged();
}

void CoachingChoiceModel::setDialogs(Dialogs *dialogs)
{
    if (dialogs == m_dialogs)
        return;
    m_dialogs = dialogs;
    emit servicesChanged();
}

void CoachingChoiceModel::setCompanies(const QVariantList &companies)
{
    m_companies = companies;
    emit changed();
}

void CoachingChoiceModel::setCompanyId(const QString &companyId)
{
    if (companyId == m_companyId)
        return;
    m_companyId = companyId;
    emit changed();
}

int CoachingChoiceModel::activeIndex() const
{
    if (m_companyId.isEmpty())
        return -1;
    // With duplicate ids the first match wins; an id that is not in the list gives -1, and
    // activeName() is then empty.
    for (qsizetype i = 0; i < m_companies.size(); ++i) {
        if (m_companies.at(i).value<Company>().companyId == m_companyId)
            return int(i);
    }
    return -1;
}

QString CoachingChoiceModel::activeName() const
{
    const int i = activeIndex();
    return i < 0 ? QString() : m_companies.at(i).value<Company>().name;
}

void CoachingChoiceModel::choose(const QString &companyId)
{
    // m_switching is set before the coroutine first suspends, so a second choice during a switch
    // is dropped, not queued.
    if (companyId.isEmpty() || companyId == m_companyId || m_switching)
        return;
    switchTo(companyId);
}

// The id is taken by value because the coroutine can outlive the string that choose() was given by
// reference.
QCoro::Task<void> CoachingChoiceModel::switchTo(QString companyId)
{
    QPointer<CoachingChoiceModel> self(this);
    SessionController *session = m_session;
    if (!session)
        co_return;
    m_switching = true;
    emit switchingChanged();
    QString message;
    try {
        co_await session->switchCompany(companyId);
    } catch (const std::exception &e) {
        message = messageOf(e);
    } catch (...) {
        message = messageOf(std::current_exception());
    }
    // The model may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_switching = false;
    emit switchingChanged();
    if (!message.isEmpty() && m_dialogs)
        m_dialogs->toast(message);
}

} // namespace qv
