#pragma once

#include "sound/sfx.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Sound effects by name. Both operations never fail: sound is decoration.
class SoundBoard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sound board is handed out by the program")

public:
    using QObject::QObject;

    virtual QCoro::Task<void> play(Sfx effect) = 0;
    virtual QCoro::Task<void> stopAll() = 0;

    // For screens, which start an effect and go on.
    Q_INVOKABLE void fire(qv::effects::Sfx effect);
    Q_INVOKABLE void silence();
};

} // namespace qv
