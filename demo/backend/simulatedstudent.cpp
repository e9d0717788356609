#include "simulatedstudent.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace qv::demo {

quint32 SimulatedStudent::salt(quint32 seed, const QString &runId, const QString &studentId, int round)
{
    // FNV-1a: unlike qHash, the same in every process, so a seed gives the same class every time.
    quint64 h = 1469598103934665603ull ^ seed;
    auto mix = [&h](const QString &text) {
        for (QChar c : text) {
            h ^= c.unicode();
            h *= 1099511628211ull;
        }
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    mix(runId);
    mix(studentId);
    h ^= quint64(round) * 0x9e3779b97f4a7c15ull;
    h *= 1099511628211ull;
    return quint32(h ^ (h >> 32));
}

qint64 SimulatedStudent::joinDelay(const DemoStudent &student, int inviteRound, quint32 salt)
{
    QRandomGenerator rng(salt);
    const double jitter = 0.7 + rng.generateDouble() * 0.6;
    // A second invitation is answered sooner: the phone is already in hand.
    const double base =
        inviteRound == 0 ? double(student.joinDelayMs) : 1200.0 + double(student.joinDelayMs) / 3.0;
    return qint64(base * jitter);
}

std::optional<SimulatedAnswer> SimulatedStudent::decide(const DemoStudent &student,
                                                        const DemoQuestion &question, qint64 timeLimitMs,
                                                        quint32 salt)
{
    QRandomGenerator rng(salt);
    if (rng.generateDouble() < 0.05)
        return std::nullopt;

    SimulatedAnswer a;
    // Reading plus thinking: quicker students and easier questions take less of the time.
    const double share = std::clamp(
        (0.18 + rng.generateDouble() * 0.55 + question.difficulty * 0.3) * student.speed, 0.06, 1.08);
    a.thinkMs = qint64(share * double(timeLimitMs));

    const double pRight = std::clamp(student.skill - question.difficulty, 0.05, 0.97);
    const bool right = rng.generateDouble() < pRight;

    if (question.isNumeric()) {
        const double truth = question.correctNumeric.value_or(0);
        if (right) {
            a.numeric = truth;
        } else {
            // Typical slips: off by one, a sign, or a power of ten.
            const int slip = rng.bounded(4);
            a.numeric = slip == 0 ? truth + 1 : slip == 1 ? truth - 1 : slip == 2 ? -truth : truth * 10;
            if (std::abs(*a.numeric - truth) <= question.tolerance + 1e-9)
                *a.numeric = truth + 2;
        }
        return a;
    }

    if (right) {
        a.optionIds = question.correctOptionIds;
        return a;
    }
    QStringList wrong;
    for (const auto &o : question.options)
        if (!question.correctOptionIds.contains(o.id))
            wrong.append(o.id);
    if (wrong.isEmpty()) {
        a.optionIds = question.correctOptionIds;
    } else if (question.type == QLatin1String("MULTI")) {
        // Half right: one right option missed, or one wrong one added.
        a.optionIds = question.correctOptionIds;
        if (a.optionIds.size() > 1 && rng.bounded(2) == 0)
            a.optionIds.removeAt(rng.bounded(int(a.optionIds.size())));
        else
            a.optionIds.append(wrong.at(rng.bounded(int(wrong.size()))));
    } else {
        a.optionIds = {wrong.at(rng.bounded(int(wrong.size())))};
    }
    return a;
}

} // namespace qv::demo
