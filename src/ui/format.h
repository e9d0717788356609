#pragma once

#include "api/enums.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The shared formatters and the avatar initials for QML, as the singleton Format.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Format(QObject *parent = nullptr);

    Q_INVOKABLE QString relativeTime(const QDateTime &time) const;
    Q_INVOKABLE QString dateTime(const QDateTime &time) const;
    // undefined, null or a value that is not a number give "–".
    Q_INVOKABLE QString percent(const QVariant &value) const;
    Q_INVOKABLE QString seconds(qint64 ms) const;
    Q_INVOKABLE QString badgeLabel(qv::LiveBadge badge) const;
    Q_INVOKABLE QString initials(const QString &name) const;
};

} // namespace qv
