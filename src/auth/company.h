#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// One coaching (company) the user belongs to.
struct Company {
    Q_GADGET
    QML_VALUE_TYPE(company)
    Q_PROPERTY(QString companyId MEMBER companyId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString roleName MEMBER roleName CONSTANT)

public:
    QString companyId; // as in the access token's "company_id"
    QString name;      // empty when the backend gives none
    QString roleName;  // empty when the backend gives none

    static Company fromJson(const QJsonObject &json);

    friend bool operator==(const Company &, const Company &) = default;
};

} // namespace qv
