#pragma once

#include "demoworld.h"

#include <QStringList>
#include <optional>

namespace qv::demo {

// What a simulated student does with one question: which answer, after how long (unscaled ms).
struct SimulatedAnswer {
    QStringList optionIds;
    std::optional<double> numeric;
    qint64 thinkMs = 0;
};

// The behaviour of the simulated class: the same seed, run and student always give the same choices.
class SimulatedStudent {
public:
    // Nothing when the student lets this question pass.
    static std::optional<SimulatedAnswer> decide(const DemoStudent &student, const DemoQuestion &question,
                                                 qint64 timeLimitMs, quint32 salt);
    // How long the student takes to join after an invitation (unscaled ms).
    static qint64 joinDelay(const DemoStudent &student, int inviteRound, quint32 salt);
    static quint32 salt(quint32 seed, const QString &runId, const QString &studentId, int round);
};

} // namespace qv::demo
