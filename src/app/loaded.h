#pragma once

#include "app/entryregistry.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// A screen's hold on one loaded entry of the container, for as long as the element lives:
//     Loaded { id: tests; entry: Entries.liveTests }              // a list
//     Loaded { id: batches; entry: Entries.batches; key: testId } // one member of a family
// It shows the entry's shared shape; the entry is discarded when the last element holding it goes.
class Loaded : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString entry READ entry WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    // The last value that loaded (kept while reloading and after a failed reload); undefined before.
    Q_PROPERTY(QVariant value READ value NOTIFY changed)
    // null, or { message, sessionExpired } for the error pane.
    Q_PROPERTY(QVariant error READ error NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY changed)

public:
    enum Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit Loaded(QObject *parent = nullptr);
    ~Loaded() override;

    QString entry() const { return m_entry; }
    void setEntry(const QString &entry);
    QVariant key() const { return m_key; }
    void setKey(const QVariant &key);

    Status status() const;
    bool loading() const { return status() == Loading; }
    bool ready() const { return status() == Ready; }
    bool failed() const { return status() == Failed; }
    bool reloading() const;
    QVariant value() const;
    QVariant error() const;
    QString errorText() const;
    bool sessionExpired() const;

    // Loads the entry again (refresh controls and "Try again").
    Q_INVOKABLE void invalidate();

    void classBegin() override {}
    void componentComplete() override;

    // The registry that QML elements take their entries from: the container's. Tests may set their own.
    static void setRegistry(EntryRegistry *registry);
    static EntryRegistry *registry();

signals:
    void entryChanged();
    void keyChanged();
    void changed();

private:
    void acquire();

    QString m_entry;
    QVariant m_key;
    bool m_complete = false;
    EntryHold m_hold;
    QMetaObject::Connection m_connection;
};

} // namespace qv
