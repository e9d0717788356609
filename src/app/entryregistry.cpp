/*
 * Keeps one shared entry for each name and key in use and counts its holders. A definition says
 * how to make an entry; hold() finds or makes the slot, adds a holder and returns an EntryHold,
 * whose reset() or destructor gives the count back through release(). The last release discards
 * the entry. Slots are found by the text from slotId(), so every lookup must build it the same
 * way.
 */
#include "app/entryregistry.h"

namespace qv {
namespace {

QString defaultKeyOf(const QVariant &key)
{
    return key.isValid() ? key.toString() : QString();
}

} // namespace

EntryRegistry::EntryRegistry(LoadedEntry::ErrorReader errorReader, QObject *parent)
    : EntryReloader(parent), m_errorReader(std::move(errorReader))
{
}

EntryRegistry::~EntryRegistry()
{
    // Deleting runs the clean-up at once; loads under way find their entry gone and drop their outcome.
    for (Slot &slot : m_slots)
        delete slot.entry;
}

// Taking the name out of the other table keeps it in one table at most, so lookups cannot meet two
// kinds. Live slots are left as they are.
void EntryRegistry::defineLoaded(const QString &name, LoadedDefinition definition)
{
    m_held.remove(name);
    m_loaded.emplace(name, std::move(definition));
}

void EntryRegistry::defineHeld(const QString &name, HeldDefinition definition)
{
    m_loaded.remove(name);
    m_held.emplace(name, std::move(definition));
}

bool EntryRegistry::isDefined(const QString &name) const
{
    return m_loaded.contains(name) || m_held.contains(name);
}

// Without a keyOf, an invalid key gives empty text, so a plain entry has its name and a newline as
// id, while a family member with key 7 has the 7 after the newline.
QString EntryRegistry::slotId(const QString &name, const QVariant &key) const
{
    KeyOf keyOf;
    if (auto it = m_loaded.constFind(name); it != m_loaded.constEnd())
        keyOf = it->keyOf;
    else if (auto h = m_held.constFind(name); h != m_held.constEnd())
        keyOf = h->keyOf;
    const QString keyText = keyOf ? keyOf(key) : defaultKeyOf(key);
    // The name cannot hold a newline, so name and key never run into each other.
    return name + QLatin1Char('\n') + keyText;
}

EntryHold EntryRegistry::hold(const QString &name, const QVariant &key)
{
    if (!isDefined(name))
        return {};
    const QString id = slotId(name, key);
    auto it = m_slots.find(id);
    if (it == m_slots.end()) {
        Slot slot;
        // Everything after the first newline is the key, so a key text with newlines of its own
        // stays whole.
        const QString keyText = id.section(QLatin1Char('\n'), 1);
        if (auto l = m_loaded.constFind(name); l != m_loaded.constEnd()) {
            slot.entry = new LoadedEntry(name, keyText, key, l->loader, m_errorReader);
            slot.watchesCompanyId = l->watchesCompanyId;
        } else {
            const HeldDefinition &h = m_held[name];
            slot.entry = new HeldEntry(name, keyText, h.factory ? h.factory(key) : nullptr);
        }
        it = m_slots.insert(id, slot);
    }
    ++it->holders;
    return EntryHold(this, id, it->entry);
}

DisposableEntry *EntryRegistry::find(const QString &name, const QVariant &key) const
{
    auto it = m_slots.constFind(slotId(name, key));
    return it == m_slots.constEnd() ? nullptr : it->entry;
}

LoadedEntry *EntryRegistry::findLoaded(const QString &name, const QVariant &key) const
{
    return qobject_cast<LoadedEntry *>(find(name, key));
}

int EntryRegistry::holders(const QString &name, const QVariant &key) const
{
    auto it = m_slots.constFind(slotId(name, key));
    return it == m_slots.constEnd() ? 0 : it->holders;
}

void EntryRegistry::invalidate(const QString &name, const QVariant &key)
{
    if (LoadedEntry *entry = findLoaded(name, key))
        entry->invalidate();
}

void EntryRegistry::setCompanyId(const std::optional<QString> &companyId)
{
    if (companyId == m_companyId)
        return;
    // Stored before the restarts, so a loader that asks for companyId() gets the new one.
    m_companyId = companyId;
    // Collected first: a reload can make a screen let go of another entry.
    QList<QPointer<LoadedEntry>> watching;
    for (const Slot &slot : std::as_const(m_slots)) {
        if (slot.watchesCompanyId)
            watching.append(qobject_cast<LoadedEntry *>(slot.entry));
    }
    for (const QPointer<LoadedEntry> &entry : watching) {
        // A restart may release a later entry in the list. Its deletion is deferred, so the
        // pointer can still be set and the discarded flag has to be checked as well.
        if (entry && !entry->isDiscarded())
            entry->restart();
    }
}

void EntryRegistry::release(const QString &id)
{
    auto it = m_slots.find(id);
    if (it == m_slots.end())
        return;
    if (--it->holders > 0)
        return;
    DisposableEntry *entry = it->entry;
    // Out of the table before the clean-up runs, so a hold() made meanwhile creates a fresh entry
    // and does not pick up the discarded one.
    m_slots.erase(it);
    entry->discard();
    // Later: the release may come from inside one of the entry's own signals.
    entry->deleteLater();
}

EntryHold::EntryHold(EntryRegistry *registry, QString slotId, DisposableEntry *entry)
    : m_registry(registry), m_slotId(std::move(slotId)), m_entry(entry)
{
}

EntryHold::~EntryHold()
{
    reset();
}

EntryHold::EntryHold(EntryHold &&other) noexcept
    : m_registry(std::move(other.m_registry)), m_slotId(std::move(other.m_slotId)),
      m_entry(std::move(other.m_entry))
{
    // The source must be left empty, or its destructor would release the slot a second time and
    // take away another holder's count.
    other.m_registry.clear();
    other.m_entry.clear();
}

EntryHold &EntryHold::operator=(EntryHold &&other) noexcept
{
    if (this != &other) {
        reset();
        m_registry = std::move(other.m_registry);
        m_slotId = std::move(other.m_slotId);
        m_entry = std::move(other.m_entry);
        other.m_registry.clear();
        other.m_entry.clear();
    }
    return *this;
}

void EntryHold::reset()
{
    if (m_registry && m_entry)
        m_registry->release(m_slotId);
    m_registry.clear();
    m_entry.clear();
    m_slotId.clear();
}

} // namespace qv
