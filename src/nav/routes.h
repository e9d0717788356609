#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Builds the locations of the routes; every id is one path segment, encoded as a URI component.
class Routes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString start(const QString &testId);
    Q_INVOKABLE static QString run(const QString &sessionId);
    Q_INVOKABLE static QString result(const QString &sessionId);
    Q_INVOKABLE static QString show(const QString &sessionId);

    // Keeps A-Z a-z 0-9 - _ . ! ~ * ' ( ) and percent-encodes every other byte of the UTF-8 form.
    Q_INVOKABLE static QString encodeComponent(const QString &text);
};

} // namespace qv
