#include "features/home/coachingchoicemodel.h"

#include "api/messageof.h"
#include "app/app.h"
#include "auth/company.h"
#include "auth/sessioncontroller.h"
#include "ui/dialogs.h"

#include <QPointer>

namespace qv {

CoachingChoiceModel::CoachingChoiceModel(QObject *parent) : QObject(parent) {}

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
    if (companyId.isEmpty() || companyId == m_companyId || m_switching)
        return;
    switchTo(companyId);
}

QCoro::Task<void> CoachingChoiceModel::switchTo(QString companyId)
{
    QPointer<CoachingChoiceModel> self(this);
    App *container = App::current();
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
    if (!self)
        co_return;
    m_switching = false;
    emit switchingChanged();
    if (!message.isEmpty())
        Dialogs::instance()->toast(message);
}

} // namespace qv
