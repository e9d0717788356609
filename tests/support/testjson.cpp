#include "testjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv::test {

QJsonValue jsonValue(const QString &text)
{
    if (text == u"absent")
        return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument doc = QJsonDocument::fromJson(("[" + text + "]").toUtf8());
    Q_ASSERT(doc.isArray());
    return doc.array().at(0);
}

QJsonObject jsonObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    Q_ASSERT(doc.isObject());
    return doc.object();
}

} // namespace qv::test
