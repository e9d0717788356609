/*
 * Keeps an entry's name, key and discarded flag; once set, the flag stays set.
 */
#include "app/disposableentry.h"

namespace qv {

DisposableEntry::DisposableEntry(QString name, QString key, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_key(std::move(key))
{
}

void DisposableEntry::discard()
{
    m_discarded = true;
}

} // namespace qv
