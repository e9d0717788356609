#include "app/heldentry.h"

namespace qv {

HeldEntry::HeldEntry(QString name, QString key, QObject *object, QObject *parent)
    : DisposableEntry(std::move(name), std::move(key), parent), m_object(object)
{
}

HeldEntry::~HeldEntry()
{
    delete m_object;
}

void HeldEntry::discard()
{
    DisposableEntry::discard();
    // Deleting the object is its clean-up (a run controller leaves its hub); later, so a signal of the
    // object that led to the release can finish first.
    if (m_object) {
        m_object->deleteLater();
        m_object = nullptr;
    }
}

} // namespace qv
