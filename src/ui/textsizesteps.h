#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The text sizes a teacher picks from: 100 %, 125 %, 150 % and 175 %. A stored size between the steps (the
// settings keep any size within their bounds) shows as 100 %.
class TextSizeSteps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList steps READ steps CONSTANT)

public:
    explicit TextSizeSteps(QObject *parent = nullptr);

    static QVariantList steps();
    // The step that shows as chosen for a stored size: exactly one of the steps.
    Q_INVOKABLE static double shown(double textScale);
    // What a step's segment says: "125%".
    Q_INVOKABLE static QString label(double step);
};

} // namespace qv
