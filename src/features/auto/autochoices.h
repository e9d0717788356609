#pragma once

#include "api/autosettings.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The choice lists and texts of the auto settings panel, and the one-value changes it reports. The panel
// never changes the settings it was given: each change is a copy with one value replaced.
class AutoChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AutoChoices(QObject *parent = nullptr);

    // Seconds on the answer: 5, 8, 10, 15, 20, 30 and the current value, ascending. (Plain variants: the
    // QML compiler of this Qt turns a returned QList<int> into a number.)
    Q_INVOKABLE static QVariantList pauseChoices(const qv::AutoSettings &settings);
    // First question: 0, 60, 120, 300, 600 and the current value, ascending.
    Q_INVOKABLE static QVariantList startChoices(const qv::AutoSettings &settings);
    // A chip of "Time on the answer": "8 s".
    Q_INVOKABLE static QString pauseLabel(int seconds);
    // "When I press Start", "By itself after N minutes" for whole minutes, else "N s".
    Q_INVOKABLE static QString startLabel(int seconds);
    // Both switches on and a first-question delay: nobody needs to stay at the panel.
    Q_INVOKABLE static bool runsAlone(const qv::AutoSettings &settings);

    Q_INVOKABLE static qv::AutoSettings withAutoReveal(const qv::AutoSettings &settings, bool on);
    Q_INVOKABLE static qv::AutoSettings withAutoNext(const qv::AutoSettings &settings, bool on);
    Q_INVOKABLE static qv::AutoSettings withRevealSeconds(const qv::AutoSettings &settings, int seconds);
    Q_INVOKABLE static qv::AutoSettings withAutoStartSeconds(const qv::AutoSettings &settings, int seconds);

    // Plain values for QML, which cannot build a gadget itself.
    Q_INVOKABLE static qv::AutoSettings defaults() { return {}; }
};

} // namespace qv
