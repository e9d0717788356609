#pragma once

#include "api/livequestion.h"
#include "sound/soundboard.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The countdown behind the question's timer ring, read against the server clock: the whole seconds left
// (rounded up), the share of the time left, the colour, and a tick sound for each of the last five seconds.
// A 200 ms ticker runs only while counting down; a new question or the stopped flag starts it afresh.
// The ticks play on the sound board handed in by the ring (`sounds: App.sounds`); without one they are silent.
class TimerRingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qv::SoundBoard *sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(QVariant question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(bool stopped READ stopped WRITE setStopped NOTIFY stoppedChanged)
    Q_PROPERTY(qint64 remainingMs READ remainingMs NOTIFY changed)
    Q_PROPERTY(int seconds READ seconds NOTIFY changed)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool ticking READ ticking NOTIFY changed)

public:
    static constexpr int TickIntervalMs = 200;
    static constexpr int LastSeconds = 5;

    explicit TimerRingModel(QObject *parent = nullptr);

    SoundBoard *sounds() const { return m_sounds; }
    void setSounds(SoundBoard *sounds);
    QVariant question() const;
    void setQuestion(const QVariant &question);
    void setQuestion(const std::optional<LiveQuestion> &question);
    bool stopped() const { return m_stopped; }
    void setStopped(bool stopped);

    qint64 remainingMs() const;
    int seconds() const;
    qreal fraction() const;
    bool locked() const;
    QColor color() const;
    bool ticking() const { return m_ticker.isActive(); }

    // One step of the ticker (tests call it to step time).
    void tick();

signals:
    void soundsChanged();
    void questionChanged();
    void stoppedChanged();
    void changed();

private:
    void run();

    std::optional<LiveQuestion> m_question;
    bool m_stopped = false;
    int m_lastTicked = -1;
    QTimer m_ticker;
    QPointer<SoundBoard> m_sounds;
};

} // namespace qv
