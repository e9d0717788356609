/*
 * Tells which of the given companies is active and starts a switch to another. choose filters the
 * request and switchTo carries it out through the session controller. The active id is not set
 * here after a switch; it changes only through setCompanyId.
 */
#include "features/home/coachingchoice.h"

#include "api/messageof.h"
#include "app/container.h"
#include "auth/company.h"
#include "auth/sessioncontroller.h"
#include "ui/dialogs.h"

#include <QPointer>

namespace qv {

CoachingChoice::CoachingChoice(QObject *parent) : QObject(parent) {}

void CoachingChoice::setCompanies(const QVariantList &companies)
{
    m_companies = companies;
    emit changed();
}

void CoachingChoice::setCompanyId(const QString &companyId)
{
    if (companyId == m_companyId)
        return;
    m_companyId = companyId;
    emit changed();
}

int CoachingChoice::activeIndex() const
{
    // Without this test, an empty id would match an entry whose own id is empty.
    if (m_companyId.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_companies.size(); ++i) {
        if (m_companies.at(i).value<Company>().companyId == m_companyId)
            return int(i);
    }
    return -1;
}

QString CoachingChoice::activeName() const
{
    const int i = activeIndex();
    return i < 0 ? QString() : m_companies.at(i).value<Company>().name;
}

void CoachingChoice::choose(const QString &companyId)
{
    // While one switch runs, further choices are dropped, not queued.
    if (companyId.isEmpty() || companyId == m_companyId || m_switching)
        return;
    // Not awaited, so switchTo has to catch the errors of the switch itself and show them.
    switchTo(companyId);
}

QCoro::Task<void> CoachingChoice::switchTo(QString companyId)
{
    QPointer<CoachingChoice> self(this);
    Container *container = Container::current();
    if (!container)
        co_return;
    m_switching = true;
    emit switchingChanged();
    QString message;
    try {
        co_await container->sessionController()->switchCompany(companyId);
    } catch (const std::exception &e) {
        message = messageOf(e);
    } catch (...) {
        message = messageOf(std::current_exception());
    }
    // This object may have been destroyed during the wait, and the lines below use its members and
    // signals.
    if (!self)
        co_return;
    m_switching = false;
    emit switchingChanged();
    if (!message.isEmpty())
        Dialogs::instance()->toast(message);
}

} // namespace qv
