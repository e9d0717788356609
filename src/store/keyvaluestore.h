#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace qv {

// The one door to what the program keeps between runs: text values under text keys. Neither operation ever
// fails to its caller, so storage trouble cannot stop a sign-in, a sign-out or a settings change.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The only two keys the program writes.
    static QString sessionKey() { return QStringLiteral("qv.teacher.session"); }
    static QString settingsKey() { return QStringLiteral("qv.teacher.settings"); }

    // The stored text, or nothing when there is no entry or it could not be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // A value creates or replaces the entry; nothing deletes it.
    virtual QCoro::Task<void> write(QString key, std::optional<QString> value) = 0;
};

} // namespace qv
