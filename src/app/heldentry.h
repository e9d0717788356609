#pragma once

#include "app/disposableentry.h"

namespace qv {

// An object that lives while held (the run controller of a run screen); its clean-up is its deletion.
class HeldEntry : public DisposableEntry {
    Q_OBJECT
public:
    HeldEntry(QString name, QString key, QObject *object, QObject *parent = nullptr);
    ~HeldEntry() override;

    QObject *object() const { return m_object; }
    void discard() override;

private:
    QObject *m_object;
};

} // namespace qv
