/*
 * Applies a change to the settings in memory, announces it and then writes the whole record to the
 * store. The setters wrap one field each in such a change and drop the task, which has already run
 * up to its first suspension when they return.
 */
#include "store/settingscontroller.h"

namespace qv {

SettingsController::SettingsController(KeyValueStore *store, const AppSettings &initial, QObject *parent)
    : QObject(parent), m_store(store), m_settings(initial)
{
}

QCoro::Task<void> SettingsController::update(Change change)
{
    const AppSettings next = change(m_settings);
    // Only the signal depends on a difference. The write below happens either way, so repeating a
    // setting tries the store again after a failed write.
    if (next != m_settings) {
        m_settings = next;
        emit settingsChanged();
    }
    // Only locals from here on: the controller may be gone when the write completes.
    KeyValueStore *store = m_store;
    co_await store->write(KeyValueStore::settingsKey(), QString::fromUtf8(next.toJsonText()));
}

void SettingsController::setMuted(bool muted)
{
    update([muted](const AppSettings &s) { return s.copyWith(muted); });
}

void SettingsController::setTextScale(double textScale)
{
    // The leading nullopt matters: a number in first place would convert silently to the muted
    // flag.
    update([textScale](const AppSettings &s) { return s.copyWith(std::nullopt, textScale); });
}

void SettingsController::setSignOutAfterTest(bool signOutAfterTest)
{
    update([signOutAfterTest](const AppSettings &s) {
        return s.copyWith(std::nullopt, std::nullopt, signOutAfterTest);
    });
}

} // namespace qv
