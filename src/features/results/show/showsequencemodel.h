#pragma once

#include "features/results/show/showtimeline.h"
#include "sound/soundboard.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Plays the results show's timeline against LocalClock: what is revealed, when the sounds start, when the
// show is done. Each start raises the generation, so a sequence that was skipped, replayed or closed never
// takes another step; destroying the object (the show leaving the screen) ends it the same way.
class ShowSequenceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int entryCount READ entryCount WRITE setEntryCount NOTIFY entryCountChanged)
    Q_PROPERTY(QObject *sounds READ soundsObject WRITE setSoundsObject NOTIFY soundsChanged)
    Q_PROPERTY(int rankRowCount READ rankRowCount NOTIFY entryCountChanged)
    Q_PROPERTY(int podiumPlaceCount READ podiumPlaceCount NOTIFY entryCountChanged)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(int revealedRows READ revealedRows NOTIFY changed)
    Q_PROPERTY(int revealedPlaces READ revealedPlaces NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(bool confettiOn READ confettiOn NOTIFY changed)

public:
    static constexpr int MaxRankRows = 7;
    static constexpr int MaxPodiumPlaces = 3;

    explicit ShowSequenceModel(QObject *parent = nullptr);
    ~ShowSequenceModel() override;

    int entryCount() const { return m_entryCount; }
    // Takes effect at the next start.
    void setEntryCount(int count);
    SoundBoard *sounds() const { return m_sounds; }
    void setSounds(SoundBoard *sounds);

    static int rankRowsFor(int entryCount);
    static int podiumPlacesFor(int entryCount);
    int rankRowCount() const { return rankRowsFor(m_entryCount); }
    int podiumPlaceCount() const { return podiumPlacesFor(m_entryCount); }

    int generation() const { return m_generation; }
    int revealedRows() const { return m_revealedRows; }
    int revealedPlaces() const { return m_revealedPlaces; }
    bool done() const { return m_done; }
    bool confettiOn() const { return m_confettiOn; }
    bool running() const { return m_next < m_steps.size(); }
    // Time from the start of the running sequence to its next step; -1 when none is pending.
    qint64 nextStepAtMs() const;

    // Starts from the beginning (the first showing and "Play again"); sounds already playing go on.
    Q_INVOKABLE void start();
    // Shows everything at once and silences the show; confetti already falling goes on.
    Q_INVOKABLE void skip();
    // Ends the sequence without another step (the show is leaving the screen).
    Q_INVOKABLE void stop();

public slots:
    // Takes every step that is due by LocalClock; the timer calls it, tests may too.
    void advance();

signals:
    void entryCountChanged();
    void soundsChanged();
    void changed();

private:
    QObject *soundsObject() const;
    void setSoundsObject(QObject *sounds);
    void schedule();
    void play(Sfx effect);

    int m_entryCount = 0;
    QPointer<SoundBoard> m_sounds;
    int m_generation = 0;
    int m_revealedRows = 0;
    int m_revealedPlaces = 0;
    bool m_done = false;
    bool m_confettiOn = false;
    QList<ShowStep> m_steps;
    qsizetype m_next = 0;
    qint64 m_startMs = 0;
    QTimer m_timer;
};

} // namespace qv
