#pragma once

#include <QObject>
#include <QString>

namespace qv {

// One disposable entry of the container, alive while at least one handle holds it. Discarding it runs its
// clean-up; anything it started afterwards drops its outcome.
class DisposableEntry : public QObject {
    Q_OBJECT
public:
    DisposableEntry(QString name, QString key, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString key() const { return m_key; }
    bool isDiscarded() const { return m_discarded; }

    // Called once by the registry when the last handle goes.
    virtual void discard();

private:
    QString m_name;
    QString m_key;
    bool m_discarded = false;
};

} // namespace qv
