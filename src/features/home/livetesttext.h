#pragma once

#include "api/livetestcard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The texts of a live test tile that are more than one catalogue entry.
class LiveTestText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit LiveTestText(QObject *parent = nullptr);

    // "Not run yet", "Run once" or "Run 4 times", then " · last " and how long ago when it was run before.
    Q_INVOKABLE static QString runFacts(const qv::LiveTestCard &card);
    // The course titles joined with " · ".
    Q_INVOKABLE static QString courseLine(const qv::LiveTestCard &card);
};

} // namespace qv
