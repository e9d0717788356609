#pragma once

#include "app/heldentry.h"
#include "app/loadedentry.h"
#include "features/entryreloader.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace qv {

class EntryHold;

// The container's disposable entries: named loaded values and keyed families, created on first use, shared
// by every holder of the same name and key, and discarded when the last holder lets go. Entries that watch
// the session's company id load again when it changes, and only then.
class EntryRegistry : public EntryReloader {
    Q_OBJECT
public:
    // The text that tells two keys of one family apart (keys are equal when their texts are).
    using KeyOf = std::function<QString(const QVariant &)>;
    using Factory = std::function<QObject *(const QVariant &key)>;

    struct LoadedDefinition {
        LoadedEntry::Loader loader = {};
        bool watchesCompanyId = false;
        KeyOf keyOf = {};
    };
    struct HeldDefinition {
        Factory factory = {};
        KeyOf keyOf = {};
    };

    explicit EntryRegistry(LoadedEntry::ErrorReader errorReader, QObject *parent = nullptr);
    ~EntryRegistry() override;

    // A later definition of the same name replaces the earlier one for entries created afterwards.
    void defineLoaded(const QString &name, LoadedDefinition definition);
    void defineHeld(const QString &name, HeldDefinition definition);
    bool isDefined(const QString &name) const;

    // A hold on the entry, created now when nobody holds it. An unknown name gives an empty hold.
    EntryHold hold(const QString &name, const QVariant &key = {});

    // The live entry, or null when nobody holds it.
    DisposableEntry *find(const QString &name, const QVariant &key = {}) const;
    LoadedEntry *findLoaded(const QString &name, const QVariant &key = {}) const;
    int holders(const QString &name, const QVariant &key = {}) const;

    // Loads the live entry again; nothing happens when nobody holds it (the next holder loads anyway).
    void invalidate(const QString &name, const QVariant &key = {}) override;

    std::optional<QString> companyId() const { return m_companyId; }
    // The watched value; entries that watch it load again only when it really changes.
    void setCompanyId(const std::optional<QString> &companyId);

private:
    friend class EntryHold;
    struct Slot {
        DisposableEntry *entry = nullptr;
        int holders = 0;
        bool watchesCompanyId = false;
    };

    QString slotId(const QString &name, const QVariant &key) const;
    void release(const QString &slotId);

    LoadedEntry::ErrorReader m_errorReader;
    QHash<QString, LoadedDefinition> m_loaded;
    QHash<QString, HeldDefinition> m_held;
    QHash<QString, Slot> m_slots;
    std::optional<QString> m_companyId;
};

// A move-only hold on one disposable entry; the entry lives while some hold on it does.
class EntryHold {
public:
    EntryHold() = default;
    ~EntryHold();
    EntryHold(EntryHold &&other) noexcept;
    EntryHold &operator=(EntryHold &&other) noexcept;
    EntryHold(const EntryHold &) = delete;
    EntryHold &operator=(const EntryHold &) = delete;

    DisposableEntry *entry() const { return m_entry; }
    LoadedEntry *loaded() const { return qobject_cast<LoadedEntry *>(m_entry.data()); }
    HeldEntry *held() const { return qobject_cast<HeldEntry *>(m_entry.data()); }
    explicit operator bool() const { return !m_entry.isNull(); }
    void reset();

private:
    friend class EntryRegistry;
    EntryHold(EntryRegistry *registry, QString slotId, DisposableEntry *entry);

    QPointer<EntryRegistry> m_registry;
    QString m_slotId;
    QPointer<DisposableEntry> m_entry;
};

} // namespace qv
