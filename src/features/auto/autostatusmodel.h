#pragma once

#include "api/autoinfo.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What the auto status strip shows: the backend's next step and how long until it, against the server
// clock. A 250 ms timer runs while the strip is shown (active) and moves the countdown; ticks change nothing
// while the info is paused or names no due step. A new info shows at once.
class AutoStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::AutoInfo info READ info WRITE setInfo NOTIFY infoChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(qint64 remainingMs READ remainingMs NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)

public:
    static constexpr int tickMs = 250;

    explicit AutoStatusModel(QObject *parent = nullptr);

    AutoInfo info() const { return m_info; }
    void setInfo(const AutoInfo &info);
    bool active() const { return m_timer.isActive(); }
    void setActive(bool active);

    bool paused() const { return m_info.paused; }
    qint64 remainingMs() const { return m_remainingMs; }
    QString statusText() const { return m_statusText; }
    // Whether the countdown moves: not paused, with a next step and its due time.
    bool counting() const;

    // A duration for the strip: whole seconds rounded up; "45 s" below a minute, else "2:05".
    Q_INVOKABLE static QString time(qint64 ms);
    // The status for an info at a server time.
    static QString statusTextFor(const AutoInfo &info, qint64 remainingMs);
    // Milliseconds until the next step at a server time, 0 when none is counting or it is past.
    static qint64 remainingFor(const AutoInfo &info, qint64 serverNowMs);

public slots:
    // One timer tick: rebuilds only while counting.
    void tick();

signals:
    void infoChanged();
    void activeChanged();
    void changed();

private:
    void rebuild();

    AutoInfo m_info;
    qint64 m_remainingMs = 0;
    QString m_statusText;
    QTimer m_timer;
};

} // namespace qv
