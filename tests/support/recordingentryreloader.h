#pragma once

#include "features/entryreloader.h"

#include <QStringList>

namespace qv::test {

// Keeps the names of the entries it was asked to load again, in order (keys are left out: the view models
// reload keyless lists).
class RecordingEntryReloader : public EntryReloader {
    Q_OBJECT
public:
    using EntryReloader::EntryReloader;

    void invalidate(const QString &name, const QVariant &) override { invalidated.append(name); }

    QStringList invalidated;
};

} // namespace qv::test
