/*
 * Ties a QML element to an object of a held family. Once the element is complete, a change of
 * entry or key takes a new hold from the registry that Loaded keeps.
 */
#include "app/held.h"

#include "app/loaded.h"

namespace qv {

Held::Held(QObject *parent) : QObject(parent) {}

void Held::setEntry(const QString &entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
    acquire();
}

void Held::setKey(const QVariant &key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit keyChanged();
    acquire();
}

void Held::componentComplete()
{
    m_complete = true;
    acquire();
}

QObject *Held::object() const
{
    HeldEntry *entry = m_hold.held();
    return entry ? entry->object() : nullptr;
}

void Held::acquire()
{
    if (!m_complete)
        return;
    EntryHold next;
    if (EntryRegistry *r = Loaded::registry(); r && !m_entry.isEmpty())
        next = r->hold(m_entry, m_key);
    // The new hold is counted before the old one goes, so taking the same entry again does not
    // delete its object.
    m_hold = std::move(next);
    emit objectChanged();
}

} // namespace qv
