#pragma once

#include "api/enums.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// How a run's status shows in its pill, the same on every screen: the label, the icon and the colour.
class StatusLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit StatusLook(QObject *parent = nullptr);

    Q_INVOKABLE static QString label(qv::SessionStatus status);
    Q_INVOKABLE static QString iconName(qv::SessionStatus status);
    Q_INVOKABLE static QColor color(qv::SessionStatus status);
};

} // namespace qv
