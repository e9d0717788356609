#pragma once

#include "features/run/stagerules.h"
#include "live/runstate.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qv {

class RunController;

// The run screen's logic: follows the run controller's state, says which body, bar items and main action
// the stage shows, reacts to state changes (sounds, toasts), asks before destructive commands and maps the
// stage keys to the same actions as the visible buttons.
class RunStageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Body names repeat the phases'; QML reaches them only as RunStageModel.Body.<name>.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QObject *controller READ controllerObject WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(qv::RunState state READ state NOTIFY stateChanged)
    Q_PROPERTY(Body body READ body NOTIFY stateChanged)
    Q_PROPERTY(QString fadeKey READ fadeKey NOTIFY stateChanged)
    Q_PROPERTY(bool live READ live NOTIFY stateChanged)
    Q_PROPERTY(bool barOnline READ barOnline NOTIFY stateChanged)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY stateChanged)
    Q_PROPERTY(bool showsAutoStatus READ showsAutoStatus NOTIFY stateChanged)
    Q_PROPERTY(bool menuEndTest READ menuEndTest NOTIFY stateChanged)
    Q_PROPERTY(bool menuCancel READ menuCancel NOTIFY stateChanged)
    Q_PROPERTY(bool nextIsFinish READ nextIsFinish NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)
    Q_PROPERTY(bool commandWaiting READ commandWaiting NOTIFY commandWaitingChanged)

public:
    enum class Body { ConnectError, Connecting, Lobby, Question, Results, NoResults, Cancelled };
    Q_ENUM(Body)

    explicit RunStageModel(QObject *parent = nullptr);

    QObject *controllerObject() const;
    void setController(QObject *controller);

    const RunState &state() const { return m_state; }
    Body body() const { return Body(int(stageBody(m_state))); }
    QString fadeKey() const { return stageFadeKey(m_state); }
    bool live() const { return isLive(m_state); }
    bool barOnline() const { return qv::barOnline(m_state); }
    bool showsBar() const { return showsStageBar(m_state); }
    bool showsAutoStatus() const { return qv::showsAutoStatus(m_state); }
    bool menuEndTest() const { return menuOffersEndTest(m_state); }
    bool menuCancel() const { return menuOffersCancel(m_state); }
    bool nextIsFinish() const { return qv::nextIsFinish(m_state); }
    bool busy() const { return m_state.busy; }
    // A confirmation of ours is open: keys wait for its answer.
    bool asking() const { return m_asking; }
    // A confirmed cancel or end waits for the command under way; the bar takes no second one meanwhile.
    bool commandWaiting() const;

    // Asks "Cancel this test?"; cancels only on confirmation.
    Q_INVOKABLE void cancel();
    // Asks "End the test now?"; finishes only on confirmation.
    Q_INVOKABLE void finishEarly();
    // The lobby's start: asks first when nobody has joined.
    Q_INVOKABLE void start();
    // The question view's next: "finish" on the last question, "next" otherwise.
    Q_INVOKABLE void next();
    // The close button: cancels (after asking) while the run is live, otherwise leaves.
    Q_INVOKABLE void closePressed();
    // Leaves the run: the lists reload, sounds stop, then sign-out or home.
    Q_INVOKABLE void close();
    // A key on the stage; true when the stage used it.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

signals:
    void controllerChanged();
    void stateChanged();
    void askingChanged();
    void commandWaitingChanged();
    // F5 / Escape on the stage.
    void fullScreenWanted(bool fullScreen);

private:
    void follow();
    void react(const RunState &previous, const RunState &next);
    void pressMain();
    void setAsking(bool asking);
    RunController *controller() const;

    QPointer<QObject> m_controller;
    RunState m_state;
    bool m_asking = false;
};

} // namespace qv
