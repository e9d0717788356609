#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The run screen's arguments and the key of its controller: equal by session id alone, so every screen
// asking for the same run shares one controller whatever title or counts it knew.
struct RunArgs {
    Q_GADGET
    QML_VALUE_TYPE(runArgs)
    Q_PROPERTY(QString sessionId MEMBER sessionId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(int questionCount MEMBER questionCount CONSTANT)
    Q_PROPERTY(int invited MEMBER invited CONSTANT)

public:
    QString sessionId;
    QString title;
    int questionCount = 0;
    int invited = 0;

    friend bool operator==(const RunArgs &a, const RunArgs &b) { return a.sessionId == b.sessionId; }
    friend bool operator!=(const RunArgs &a, const RunArgs &b) { return !(a == b); }
    friend size_t qHash(const RunArgs &args, size_t seed = 0) { return qHash(args.sessionId, seed); }
};

} // namespace qv

Q_DECLARE_METATYPE(qv::RunArgs)
