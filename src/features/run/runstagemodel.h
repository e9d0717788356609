#pragma once

#include "auth/sessioncontroller.h"
#include "features/entryreloader.h"
#include "features/run/stagerules.h"
#include "live/runstate.h"
#include "nav/router.h"
#include "sound/soundboard.h"
#include "store/settingscontroller.h"
#include "ui/dialogs.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qv {

class RunController;

// The run screen's logic: follows the run controller's state, says which body, bar items and main action
// the stage shows, reacts to state changes (sounds, toasts), asks before destructive commands and maps the
// stage keys to the same actions as the visible buttons.
// Services, handed in by the screen: sounds and dialogs for the reactions and questions; on leaving, entries
// reloads the lists the run changed, settings says whether to sign out through session, else router goes
// home. A service not given is left out of what it does.
class RunStageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Body names repeat the phases'; QML reaches them only as RunStageModel.Body.<name>.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QObject *controller READ controllerObject WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(qv::SoundBoard *sounds READ sounds WRITE setSounds NOTIFY servicesChanged)
    Q_PROPERTY(qv::Dialogs *dialogs READ dialogs WRITE setDialogs NOTIFY servicesChanged)
    Q_PROPERTY(qv::EntryReloader *entries READ entries WRITE setEntries NOTIFY servicesChanged)
    Q_PROPERTY(qv::SettingsController *settings READ settings WRITE setSettings NOTIFY servicesChanged)
    Q_PROPERTY(qv::SessionController *session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(qv::Router *router READ router WRITE setRouter NOTIFY servicesChanged)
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

    SoundBoard *sounds() const { return m_sounds; }
    void setSounds(SoundBoard *sounds);
    Dialogs *dialogs() const { return m_dialogs; }
    void setDialogs(Dialogs *dialogs);
    EntryReloader *entries() const { return m_entries; }
    void setEntries(EntryReloader *entries);
    SettingsController *settings() const { return m_settings; }
    void setSettings(SettingsController *settings);
    SessionController *session() const { return m_session; }
    void setSession(SessionController *session);
    Router *router() const { return m_router; }
    void setRouter(Router *router);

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
    void servicesChanged();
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
    void toast(const QString &text);
    RunController *controller() const;
    template <typename T> void setService(QPointer<T> &slot, T *service);

    QPointer<QObject> m_controller;
    QPointer<SoundBoard> m_sounds;
    QPointer<Dialogs> m_dialogs;
    QPointer<EntryReloader> m_entries;
    QPointer<SettingsController> m_settings;
    QPointer<SessionController> m_session;
    QPointer<Router> m_router;
    RunState m_state;
    bool m_asking = false;
};

} // namespace qv
