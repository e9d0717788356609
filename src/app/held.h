#pragma once

#include "app/entryregistry.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// A screen's hold on one object of a held family (the run controller of a run):
//     Held { id: run; entry: Entries.run; key: runArgs }  // run.object is the controller
// The object lives while some element holds it and is deleted when the last one goes.
class Held : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString entry READ entry WRITE setEntry NOTIFY entryChanged)
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QObject *object READ object NOTIFY objectChanged)

public:
    explicit Held(QObject *parent = nullptr);

    QString entry() const { return m_entry; }
    void setEntry(const QString &entry);
    QVariant key() const { return m_key; }
    void setKey(const QVariant &key);
    QObject *object() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void entryChanged();
    void keyChanged();
    void objectChanged();

private:
    void acquire();

    QString m_entry;
    QVariant m_key;
    bool m_complete = false;
    EntryHold m_hold;
};

} // namespace qv
