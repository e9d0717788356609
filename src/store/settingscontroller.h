#pragma once

#include "store/appsettings.h"
#include "store/keyvaluestore.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace qv {

// Holds the current settings for the whole program and is their only writer. A change is applied to the
// state first (observers see it at once) and then written through to the store; the write cannot fail, so
// after a failed write the program goes on with the new settings and the store keeps the old ones.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")
    Q_PROPERTY(qv::AppSettings settings READ settings NOTIFY settingsChanged)

public:
    using Change = std::function<AppSettings(const AppSettings &)>;

    // The store must outlive the controller. The initial state is what start-up read (the defaults when
    // nothing was read).
    explicit SettingsController(KeyValueStore *store, const AppSettings &initial = AppSettings{},
                                QObject *parent = nullptr);

    AppSettings settings() const { return m_settings; }

    // Replaces the state with change(state), then stores it; completes when the write completes.
    QCoro::Task<void> update(Change change);

    // The changes the screens make; each starts an update without waiting for its write.
    Q_INVOKABLE void setMuted(bool muted);
    Q_INVOKABLE void setTextScale(double textScale);
    Q_INVOKABLE void setSignOutAfterTest(bool signOutAfterTest);

signals:
    void settingsChanged();

private:
    KeyValueStore *m_store;
    AppSettings m_settings;
};

} // namespace qv
