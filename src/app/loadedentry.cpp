#include "app/loadedentry.h"

#include <QPointer>
#include <utility>

namespace qv {

LoadedEntry::LoadedEntry(QString name, QString key, QVariant keyValue, Loader loader, ErrorReader errorReader,
                         QObject *parent)
    : DisposableEntry(std::move(name), std::move(key), parent), m_keyValue(std::move(keyValue)),
      m_loader(std::move(loader)), m_errorReader(std::move(errorReader))
{
    load();
}

void LoadedEntry::invalidate()
{
    if (isDiscarded())
        return;
    if (m_status == Status::Failed) {
        // Pressing "Try again" must visibly do something: the error makes way for the spinner.
        m_status = Status::Loading;
        m_error = {};
    }
    m_reloading = true;
    load();
    emit changed();
}

void LoadedEntry::restart()
{
    if (isDiscarded())
        return;
    m_status = Status::Loading;
    m_error = {};
    m_reloading = m_hasValue;
    load();
    emit changed();
}

void LoadedEntry::discard()
{
    DisposableEntry::discard();
    // Whatever is under way now completes into nothing.
    ++m_generation;
}

void LoadedEntry::load()
{
    ++m_loadCount;
    run(++m_generation, m_loader, m_keyValue);
}

// The loader is taken by value so the closure lives in this frame for as long as the load runs, whatever
// happens to the entry meanwhile.
QCoro::Task<void> LoadedEntry::run(int generation, Loader loader, QVariant key)
{
    QPointer<LoadedEntry> self(this);
    std::exception_ptr error;
    QVariant value;
    try {
        value = co_await loader(key);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error)
        fail(generation, error);
    else
        finish(generation, std::move(value));
}

void LoadedEntry::finish(int generation, QVariant value)
{
    // A newer load, or the discard, has taken over.
    if (generation != m_generation)
        return;
    m_status = Status::Ready;
    m_value = std::move(value);
    m_hasValue = true;
    m_error = {};
    m_reloading = false;
    emit changed();
}

void LoadedEntry::fail(int generation, std::exception_ptr error)
{
    if (generation != m_generation)
        return;
    m_status = Status::Failed;
    m_error = m_errorReader ? m_errorReader(std::move(error)) : LoadError{};
    m_reloading = false;
    emit changed();
}

} // namespace qv
