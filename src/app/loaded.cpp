/*
 * Gives a QML element a hold on one loaded entry and shows that entry's state. The setters and
 * completion lead to acquire(), which swaps the hold, follows the entry's changed signal and emits
 * changed() itself. The getters keep no copy and read the held entry on each call.
 */
#include "app/loaded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcEntries, "qv.app.entries")
}

namespace qv {
namespace {

QPointer<EntryRegistry> &currentRegistry()
{
    // The guarded pointer turns null when the registry is destroyed; acquire() then ends with an
    // empty hold.
    static QPointer<EntryRegistry> registry;
    return registry;
}

} // namespace

Loaded::Loaded(QObject *parent) : QObject(parent) {}

Loaded::~Loaded()
{
    // Runs before m_hold is destroyed, so nothing the entry emits during the release reaches this
    // element.
    QObject::disconnect(m_connection);
}

void Loaded::setRegistry(EntryRegistry *registry)
{
    currentRegistry() = registry;
}

EntryRegistry *Loaded::registry()
{
    return currentRegistry();
}

void Loaded::setEntry(const QString &entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
    acquire();
}

void Loaded::setKey(const QVariant &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    acquire();
}

void Loaded::componentComplete()
{
    m_complete = true;
    acquire();
}

void Loaded::acquire()
{
    // QML sets properties one by one; waiting for completion avoids loading an entry before its
    // key is there.
    if (!m_complete)
        return;
    // Other holders can keep the old entry alive, and its changes would otherwise still arrive
    // here.
    QObject::disconnect(m_connection);
    // The new hold first, so an entry held under the same name and key is not discarded in between.
    EntryHold next;
    if (EntryRegistry *r = registry(); r && !m_entry.isEmpty()) {
        next = r->hold(m_entry, m_key);
        if (!next)
            qCWarning(lcEntries).noquote() << "Loaded: no entry named" << m_entry;
    }
    m_hold = std::move(next);
    if (LoadedEntry *entry = m_hold.loaded())
        m_connection = connect(entry, &LoadedEntry::changed, this, &Loaded::changed);
    // Emitted even for an empty hold, so bindings drop the old entry's state: status reads Loading
    // and value undefined.
    emit changed();
}

Loaded::Status Loaded::status() const
{
    LoadedEntry *entry = m_hold.loaded();
    if (!entry)
        return Loading;
    switch (entry->status()) {
    case LoadedEntry::Status::Loading:
        return Loading;
    case LoadedEntry::Status::Ready:
        return Ready;
    case LoadedEntry::Status::Failed:
        return Failed;
    }
    return Loading;
}

bool Loaded::reloading() const
{
    LoadedEntry *entry = m_hold.loaded();
    return entry && entry->reloading();
}

QVariant Loaded::value() const
{
    LoadedEntry *entry = m_hold.loaded();
    return entry ? entry->value() : QVariant();
}

QVariant Loaded::error() const
{
    // failed() is true only with a loaded entry in hold, so loaded() can be used below without a
    // null check.
    if (!failed())
        return {};
    const LoadError e = m_hold.loaded()->error();
    return QVariantMap{{QStringLiteral("message"), e.message},
                       {QStringLiteral("sessionExpired"), e.sessionExpired}};
}

QString Loaded::errorText() const
{
    return failed() ? m_hold.loaded()->error().message : QString();
}

bool Loaded::sessionExpired() const
{
    return failed() && m_hold.loaded()->error().sessionExpired;
}

void Loaded::invalidate()
{
    if (LoadedEntry *entry = m_hold.loaded())
        entry->invalidate();
}

} // namespace qv
