#include "store/startupreaders.h"

#include <QJsonDocument>

namespace qv {
namespace {

std::optional<QJsonObject> jsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

QCoro::Task<std::optional<AuthSession>> loadSession(KeyValueStore *store)
{
    const std::optional<QString> text = co_await store->read(KeyValueStore::sessionKey());
    if (!text)
        co_return std::nullopt;
    const std::optional<QJsonObject> record = jsonObject(*text);
    if (!record)
        co_return std::nullopt;
    co_return AuthSession::fromJson(*record);
}

QCoro::Task<AppSettings> loadSettings(KeyValueStore *store)
{
    const std::optional<QString> text = co_await store->read(KeyValueStore::settingsKey());
    if (!text)
        co_return AppSettings{};
    const std::optional<QJsonObject> record = jsonObject(*text);
    if (!record)
        co_return AppSettings{};
    co_return AppSettings::fromJson(*record).value_or(AppSettings{});
}

} // namespace qv
