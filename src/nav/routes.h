#pragma once

#include "nav/routetable.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Builds the locations of the routes from their patterns; every id is one path segment, encoded as a URI
// component.
class Routes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The route's pattern with its parameters, in order, put in for the ":name" segments.
    static QString location(Route route, const QStringList &values = {});

    Q_INVOKABLE static QString home();
    // Home on its past results tab.
    Q_INVOKABLE static QString pastResults();
    Q_INVOKABLE static QString start(const QString &testId);
    Q_INVOKABLE static QString run(const QString &sessionId);
    Q_INVOKABLE static QString result(const QString &sessionId);
    Q_INVOKABLE static QString show(const QString &sessionId);

    // Keeps A-Z a-z 0-9 - _ . ! ~ * ' ( ) and percent-encodes every other byte of the UTF-8 form.
    Q_INVOKABLE static QString encodeComponent(const QString &text);
};

} // namespace qv
