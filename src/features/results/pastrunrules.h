#pragma once

#include "api/livetestsession.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What a past run's tile says and where a tap on it leads.
class PastRunRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PastRunRules(QObject *parent = nullptr);

    Q_INVOKABLE static bool isFinished(const qv::LiveTestSession &session);
    // "All students" for a whole-course run, else the batch names joined with ", ".
    Q_INVOKABLE static QString audience(const qv::LiveTestSession &session);
    // The start time and the audience joined with " · "; the audience alone without a start time.
    Q_INVOKABLE static QString detailLine(const qv::LiveTestSession &session);
    // "Average 72%" for a finished run with a known average; empty otherwise (no pill).
    Q_INVOKABLE static QString averageText(const qv::LiveTestSession &session);
    // Where a tap leads: the result of a finished or cancelled run, the run screen of one in its lobby or
    // running.
    Q_INVOKABLE static QString location(const qv::LiveTestSession &session);
    // The payload that goes along: the run screen's starting values for a run, nothing otherwise.
    Q_INVOKABLE static QVariant extra(const qv::LiveTestSession &session);
};

} // namespace qv
