#pragma once

#include "app/disposableentry.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

namespace qv {

// How a failure of a loaded entry reads on screen: the one text for it, and whether it means the sign-in
// has expired (the error pane then offers "Sign in" instead of "Try again").
struct LoadError {
    QString message;
    bool sessionExpired = false;
};

// A value loaded later, in the one shape every screen shows: loading, ready with the value, or failed with
// the error. The last value stays while a reload is under way and after a failed one. Nothing is retried
// by itself; invalidate() loads again.
class LoadedEntry : public DisposableEntry {
    Q_OBJECT
public:
    enum class Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    using Loader = std::function<QCoro::Task<QVariant>(QVariant key)>;
    using ErrorReader = std::function<LoadError(std::exception_ptr)>;

    // Starts the first load at once.
    LoadedEntry(QString name, QString key, QVariant keyValue, Loader loader, ErrorReader errorReader,
                QObject *parent = nullptr);

    Status status() const { return m_status; }
    // The last value that loaded; invalid before the first success.
    QVariant value() const { return m_value; }
    bool hasValue() const { return m_hasValue; }
    LoadError error() const { return m_error; }
    // A load is under way after an earlier one.
    bool reloading() const { return m_reloading; }
    int loadCount() const { return m_loadCount; }

    // Loads again. A ready entry keeps showing its value while it reloads; a failed one shows loading.
    void invalidate();
    // What it watches changed: shows loading (the old value stays readable) and loads again.
    void restart();

    void discard() override;

signals:
    void changed();

private:
    void load();
    QCoro::Task<void> run(int generation, Loader loader, QVariant key);
    void finish(int generation, QVariant value);
    void fail(int generation, std::exception_ptr error);

    QVariant m_keyValue;
    Loader m_loader;
    ErrorReader m_errorReader;
    Status m_status = Status::Loading;
    QVariant m_value;
    bool m_hasValue = false;
    LoadError m_error;
    bool m_reloading = false;
    int m_generation = 0;
    int m_loadCount = 0;
};

} // namespace qv
