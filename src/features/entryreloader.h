#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What a view model may do to the container's shared entries: load one again after it changed the data
// behind it (a started or ended run changes the live tests and the past runs). The container's entry
// registry is the one in the program (QML: App.entries); tests hand in one that records.
class EntryReloader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given out by the container")

public:
    using QObject::QObject;

    // Loads the entry again; nothing happens when nobody holds it (the next holder loads anyway).
    virtual void invalidate(const QString &name, const QVariant &key = {}) = 0;
};

} // namespace qv
